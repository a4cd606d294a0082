#pragma once

#include <gtest/gtest.h>

#include "core/ZylTimer.h"
#include "host/Dialogs.h"
#include "tests/support/Desktop.h"
#include "tests/support/Stage.h"

namespace korvu {

/// A tutorial's main form, open in the test's own process, with a clock that stands still between ticks.
template <class MainForm>
class TRunning : public testing::Test {
protected:
    TRunning() {
        ShowActive(Form);
        EXPECT_TRUE(PumpUntil([this] { return View.Active(); }));
    }
    ~TRunning() override { EXPECT_EQ(Messages.Texts, std::vector<std::string>()); }

    /// The form's component of that name.
    template <class T>
    T& Find(std::string_view name) {
        return Form.template Find<T>(name);
    }
    /// Its first component of that class.
    template <class T>
    T& First() {
        for (TComponent* component : Form.Components())
            if (auto* found = dynamic_cast<T*>(component)) return *found;
        throw Exception("The form has no " + std::string(T::Class().Name()));
    }

    /// Lets the form's first timer tick that often, without painting in between.
    void Tick(int count = 1) {
        auto& timer = First<TZylTimer>();
        for (int i = 0; i < count; ++i) {
            timer.Reset();
            Clock.Advance(std::chrono::microseconds(1500 * timer.Intervall()));
            Application()->Idle();
        }
    }
    void Click(std::string_view menuItem) { Find<TMenuItem>(menuItem).Click(); }
    /// Clicks an item that opens a file dialog, and confirms that file in it.
    void ClickAndChoose(std::string_view menuItem, std::string_view dialog, const std::string& file) {
        Find<TOpenDialog>(dialog).SetFileName(file);
        const TMeanwhile user = AnswerDialog("Return");
        Click(menuItem);
    }
    TShot Shot() { return photographer_.Window(View); }

    TFakeClock Clock;
    /// A test that expects a message box takes its text out of here.
    TCapturedMessages Messages;
    MainForm Form{nullptr};
    TZylView& View = First<TZylView>();

private:
    TPhotographer photographer_;
};

}  // namespace korvu
