#pragma once

// The test's side of the desktop: real input on its private display, the event loop, and stand-ins.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/Forms.h"
#include "host/System.h"

class QObject;

namespace korvu {

/// How long a test waits for something that must happen.
inline constexpr std::chrono::seconds kPatience{20};

/// Handles events and idle calls until the condition holds; false when it does not within the time.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);
/// The same for a fixed time, to see that something does not happen.
void PumpFor(std::chrono::milliseconds time);

/// For a thread that plays the user while the program is in Run: they call the function on the program's thread,
/// once, or until it gives true or the time is up.
void InProgram(const std::function<void()>& action);
[[nodiscard]] bool AwaitProgram(const std::function<bool()>& condition);

/// Shows a form and waits until it receives the keys.
void ShowActive(TForm& form);

/// Runs xdotool with these arguments ("key ctrl+o Tab", "click 1") and gives what it printed. The events that it
/// causes arrive when they are next handled.
std::string Xdotool(const std::string& arguments);
/// Moves the mouse to a point of a control, in device pixels.
void MoveMouse(const TControl& control, int x, int y);
/// The colour that the screen shows at a point of a control, in device pixels.
TColor ScreenPixel(const TControl& control, int x, int y);
/// The title of the program's window that receives the keys; empty when there is none.
std::string ActiveWindowTitle();
/// What the window manager says of the window that receives the keys, whichever program's it is: "name" gives its
/// title, "pid" its process. Empty when there is none.
std::string WindowWithTheKeys(const std::string& property);

/// Runs the current test once more in a process of its own, with these variables ("NAME=value ...") set, and fails
/// if it fails there. True in that process, false in the first one.
bool InEnvironment(const std::string& variables);

/// Acts for the user while the test waits in a call such as ShowModal or Run: the action runs once, when events are
/// next handled.
class TMeanwhile {
public:
    explicit TMeanwhile(std::function<void()> action);
    ~TMeanwhile();

private:
    std::unique_ptr<QObject> context_;
};

/// Presses a key ("Return", "Escape") in the modal dialog that the test opens next, once that receives the keys.
[[nodiscard]] TMeanwhile AnswerDialog(const std::string& key);

/// While it lives, time passes only through Advance.
class TFakeClock {
public:
    TFakeClock();
    TFakeClock(const TFakeClock&) = delete;
    ~TFakeClock();

    void Advance(std::chrono::nanoseconds time) { now_ += time.count(); }

private:
    std::int64_t now_ = 1000 * kPerformanceFrequency;
};

/// While it lives, message boxes are listed instead of shown.
class TCapturedMessages {
public:
    TCapturedMessages();
    TCapturedMessages(const TCapturedMessages&) = delete;
    ~TCapturedMessages();

    std::vector<std::string> Texts, Captions;
};

}  // namespace korvu
