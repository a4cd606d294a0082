#include "tests/support/Desktop.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "host/Dialogs.h"

namespace korvu {
namespace {

std::string RunCommand(const std::string& command) {
    std::string output;
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (!pipe) throw Exception("Cannot run " + command);
    for (int c; (c = std::fgetc(pipe)) != EOF;) output += static_cast<char>(c);
    EXPECT_EQ(pclose(pipe), 0) << command << '\n' << output;
    return output;
}

/// A point of a control, counted from the corner of its window.
QPoint InWindow(const TControl& control, int x, int y) {
    const QWidget& widget = *control.NativeWidget();
    return widget.mapTo(widget.window(), QPoint()) * widget.devicePixelRatio() + QPoint(x, y);
}

WId WindowOf(const TControl& control) { return control.NativeWidget()->window()->winId(); }

}  // namespace

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Application()->ProcessMessages();
        Application()->Idle();
    }
    return true;
}

void PumpFor(std::chrono::milliseconds time) {
    std::ignore = PumpUntil([] { return false; }, time);
}

void InProgram(const std::function<void()>& action) {
    QMetaObject::invokeMethod(qApp, action, Qt::BlockingQueuedConnection);
}

bool AwaitProgram(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool holds = false;
    while (!holds && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        InProgram([&] { holds = condition(); });
    }
    return holds;
}

void ShowActive(TForm& form) {
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return form.Active(); })) << "the window did not get the focus";
}

std::string Xdotool(const std::string& arguments) { return RunCommand("xdotool " + arguments); }

void MoveMouse(const TControl& control, int x, int y) {
    const QPoint point = InWindow(control, x, y);
    Xdotool("mousemove --window " + std::to_string(WindowOf(control)) + " " + std::to_string(point.x()) + " " +
            std::to_string(point.y()));
}

TColor ScreenPixel(const TControl& control, int x, int y) {
    const QImage window = control.NativeWidget()->screen()->grabWindow(WindowOf(control)).toImage();
    const QPoint point = InWindow(control, x, y);
    const QColor color = window.valid(point) ? window.pixelColor(point) : Qt::black;
    return RGB(color.red(), color.green(), color.blue());
}

std::string ActiveWindowTitle() {
    const QWidget* const window = QApplication::activeWindow();
    return window ? window->windowTitle().toStdString() : "";
}

std::string WindowWithTheKeys(const std::string& property) {
    std::string answer = Xdotool("getactivewindow getwindow" + property + " 2>/dev/null || true");
    if (answer.ends_with('\n')) answer.pop_back();
    return answer;
}

bool InEnvironment(const std::string& variables) {
    if (const char* const inner = std::getenv("KORVU_TEST_ENVIRONMENT")) return inner == variables;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string output = RunCommand("env " + variables + " 'KORVU_TEST_ENVIRONMENT=" + variables + "' '" +
                                          std::filesystem::read_symlink("/proc/self/exe").string() +
                                          "' --gtest_filter=" + test.test_suite_name() + "." + test.name() + " 2>&1");
    EXPECT_NE(output.find("Running 1 test"), std::string::npos);
    return false;
}

TMeanwhile::TMeanwhile(std::function<void()> action) : context_(std::make_unique<QObject>()) {
    QMetaObject::invokeMethod(context_.get(), std::move(action), Qt::QueuedConnection);
}

TMeanwhile::~TMeanwhile() = default;

TMeanwhile AnswerDialog(const std::string& key) {
    return TMeanwhile([key] {
        EXPECT_TRUE(PumpUntil([] {
            const QWidget* const dialog = QApplication::activeModalWidget();
            return dialog && dialog == QApplication::activeWindow();
        }));
        Xdotool("key " + key);
    });
}

TFakeClock::TFakeClock() {
    ClockStandIn = [this] { return now_; };
}

TFakeClock::~TFakeClock() { ClockStandIn = nullptr; }

TCapturedMessages::TCapturedMessages() {
    MessageBoxStandIn = [this](const std::string& text, const std::string& caption) {
        Texts.push_back(text);
        Captions.push_back(caption);
    };
}

TCapturedMessages::~TCapturedMessages() { MessageBoxStandIn = nullptr; }

}  // namespace korvu
