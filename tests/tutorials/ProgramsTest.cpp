// Every tutorial as its user meets it: a process of its own, seen on the screen and worked with mouse and keys.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gmock/gmock.h>

#include "tests/support/Desktop.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

using testing::HasSubstr;

/// What the menu bar ends with: a Help menu that begins with the about dialog, or an item that opens it at once.
enum class TMenuBar { WithHelp, WithAbout, None };

struct TTutorial {
    std::string Name, Caption;
    /// For xdotool, with the mouse in the middle of the window.
    std::string Input;
    TMenuBar MenuBar = TMenuBar::WithHelp;
};

void PrintTo(const TTutorial& tutorial, std::ostream* out) { *out << tutorial.Name; }

const std::string kDrag = "mousedown 1 mousemove_relative 60 40 mouseup 1";
const std::string kAboutCaption = "Trovexan Korvu ";

const TTutorial kTutorials[] = {
    {"Basics", "Animation", kDrag},
    {"Bounce", "Korvu: Bouncing ball", kDrag},
    {"Extrusion", "Korvu: Extrusion", "mousemove_relative -- -140 190 click 1"},
    {"gridwander", "Korvu: gridwander", "key Right Up"},
    {"modelgate", "Korvu Loader", kDrag, TMenuBar::WithAbout},
    {"pyramidtour", "Echtzeit 3D-Applikationen mit Korvu...", kDrag, TMenuBar::None},
    {"Robot", "Korvu robot simulation", kDrag},
    {"Shadows", "Shadows", kDrag},
    {"surfaceplot", "Korvu: 3D Functions", kDrag},
    {"Transparency", "Korvu: Transparency", "key alt+t Down"},
    {"tubeshow", "Trovexan ZylTube", "key alt+o Down Return"},
};

/// Under the sanitizers a program needs seconds of processor time to start, and a busy machine multiplies them.
constexpr std::chrono::milliseconds kProcessPatience = std::chrono::minutes(2);

bool Await(const std::function<bool()>& condition) { return PumpUntil(condition, kProcessPatience); }

bool IsPlain(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

class Program : public testing::TestWithParam<TTutorial> {
protected:
    /// Waits until a window with that caption receives the keys. There may be none in between.
    static bool AwaitWindow(const std::string& caption) {
        return Await([&] { return WindowWithTheKeys("name") == caption; });
    }

    /// Waits until the middle of the window, which in every tutorial lies inside the view, shows a new picture.
    bool AwaitPicture() {
        const QImage old = picture_;
        return Await([&] {
            const QImage all = QGuiApplication::primaryScreen()->grabWindow(std::stoul(Window)).toImage();
            size_ = all.size();
            picture_ = all.copy(all.width() * 3 / 8, all.height() / 4, all.width() / 4, all.height() / 2);
            return !IsPlain(picture_) && picture_ != old;
        });
    }

    void At(int x, int y, const std::string& input) {
        Xdotool("mousemove --window " + Window + " " + std::to_string(x) + " " + std::to_string(y) + " " + input);
    }
    void InMiddle(const std::string& input) { At(size_.width() / 2, size_.height() / 2, input); }

    /// The window manager holds a click back for a moment, and keys could overtake it. So they wait for the menu.
    void InFileMenu(const std::string& keys) {
        // Of the program's windows only an open menu has no frame, and so lies directly on the screen.
        const std::string findMenu = "search --maxdepth 1 --onlyvisible --pid " + std::to_string(Process.processId());
        At(18, 10, "click 1");
        ASSERT_TRUE(Await([&] { return !Xdotool(findMenu + " 2>/dev/null || true").empty(); })) << "no menu opens";
        Xdotool("key " + keys);
    }

    std::string MappedFiles() const {
        QFile maps(QString("/proc/%1/maps").arg(Process.processId()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll().toStdString() : "";
    }

    TScratchFolder Elsewhere;
    QProcess Process;
    std::string Window;

private:
    QImage picture_;
    QSize size_;
};

TEST_P(Program, DrawsTakesInputAndEnds) {
    const TTutorial& tutorial = GetParam();
    Process.setProcessChannelMode(QProcess::ForwardedChannels);
    Process.start(QString::fromStdString(KORVU_TUTORIAL_FOLDER "/" + tutorial.Name), {});
    ASSERT_TRUE(AwaitWindow(tutorial.Caption));
    Window = std::to_string(std::stoul(Xdotool("getactivewindow")));

    ASSERT_TRUE(AwaitPicture()) << "nothing is drawn";
    EXPECT_THAT(MappedFiles(), testing::AllOf(HasSubstr("libGL"), testing::Not(HasSubstr("libzylcore"))));
    InMiddle(tutorial.Input);
    ASSERT_TRUE(AwaitPicture()) << "the picture stands still";

    if (tutorial.MenuBar == TMenuBar::None) {
        Xdotool("key alt+F4");
    } else {
        // Left of the first menu is the last one, and above a menu's first item its last, which here is Exit.
        if (tutorial.MenuBar == TMenuBar::WithHelp) InFileMenu("Left Return");
        if (tutorial.MenuBar == TMenuBar::WithAbout) At(139, 10, "click 1");
        ASSERT_TRUE(AwaitWindow(kAboutCaption));
        Xdotool("key Return");
        ASSERT_TRUE(AwaitWindow(tutorial.Caption));
        InFileMenu("Up Return");
    }
    ASSERT_TRUE(Process.waitForFinished(static_cast<int>(kProcessPatience.count())))
        << "the program goes on; the keys are with \"" << WindowWithTheKeys("name") << '"';
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tutorials, Program, testing::ValuesIn(kTutorials), testing::PrintToStringParamName());

}  // namespace
}  // namespace korvu
