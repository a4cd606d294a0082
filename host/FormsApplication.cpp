#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include "host/Forms.h"
#include "host/Native.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;

constexpr auto kIdleNap = 1ms;
/// An idle handler that fails again within this time is not reported again: a timer's would otherwise bring up one
/// box after the other, and nobody could reach the window to close it.
constexpr auto kQuietAfterFailure = 2s;

TApplication* instance = nullptr;

}  // namespace

struct TApplication::TNative {
    /// Qt keeps references to both, and takes its own options out of them.
    int ArgumentCount;
    std::vector<char*> Arguments;
    /// Null when the program has its own.
    std::unique_ptr<QApplication> Application;
    /// Does nothing but end the event loop's wait.
    QTimer Alarm;
    QDeadlineTimer Quiet;
};

TApplication* Application() { return instance; }

const TClass& TApplication::Class() {
    static const TClass info = Describe<TApplication, TComponent>("TApplication");
    return info;
}

TApplication::TApplication(int argc, char** argv) : TComponent(nullptr), native_(std::make_unique<TNative>()) {
    if (instance) throw Exception("There is an application already");
    if (!QCoreApplication::instance()) {
        native_->ArgumentCount = argc;
        native_->Arguments.assign(argv, argv + argc);
        native_->Arguments.push_back(nullptr);
        native_->Application = std::make_unique<QApplication>(native_->ArgumentCount, native_->Arguments.data());
        QApplication::setQuitOnLastWindowClosed(false);
    }
    instance = this;

    QTimer& alarm = native_->Alarm;
    alarm.setTimerType(Qt::PreciseTimer);
    alarm.setInterval(kIdleNap);
    // Hooked into the dispatcher, so that animation goes on behind dialogs and under a program's own exec().
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &alarm,
                     [this, &alarm] {
                         if (Idle())
                             alarm.stop();
                         else if (!alarm.isActive())
                             alarm.start();
                     });
}

TApplication::~TApplication() {
    Destroying();
    DestroyComponents();
    native::DeleteDiscarded();
    mainForm_ = nullptr;
    instance = nullptr;
}

// Not Qt's application state, which stays active when the focused window is destroyed.
bool TApplication::Active() const { return QApplication::activeWindow() != nullptr; }

int TApplication::Run() {
    if (std::exchange(terminated_, false)) return 0;
    const TScopedValue running(running_, true);
    return QApplication::exec();
}

int TApplication::RunMainForm(const std::function<std::unique_ptr<TForm>()>& make) {
    std::unique_ptr<TForm> form;
    if (!native::Guarded([&] {
            form = make();
            form->Show();
        }))
        return 1;
    return Run();
}

void TApplication::Terminate() {
    if (running_ || !native_->Application)
        QCoreApplication::exit();
    else
        terminated_ = true;
}

void TApplication::MainFormClosed() {
    if (running_) Terminate();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    native::DeleteDiscarded();
}

bool TApplication::Idle() {
    if (!OnIdle || idling_) return true;
    const TScopedValue idling(idling_, true);
    bool done = true;
    if (native::Guarded([&] { Raise(OnIdle, this, done); }, !native_->Quiet.hasExpired())) return done;
    native_->Quiet.setRemainingTime(kQuietAfterFailure);
    return false;
}

}  // namespace korvu
