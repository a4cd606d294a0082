// A whole small program, run as a user would run it.

#include <thread>

#include <gmock/gmock.h>

#include "core/ZylAbout.h"
#include "core/ZylView.h"
#include "tests/support/Desktop.h"

namespace korvu {
namespace {

using testing::ElementsAre;

class TFirstFrame : public TForm {
    KORVU_CLASS
public:
    TFirstFrame() : TForm(nullptr, Class(), "FirstFrame.xml") {}

    TZylView& View = Find<TZylView>("View");
    int Ticks = 0, Frames = 0;
    std::vector<TKey> Keys;
    std::vector<TPoint> Clicks;

private:
    void ViewRender(TZylView*) { ++Frames; }
    void ViewKeyDown(TObject*, TKey& key, TShiftState) { Keys.push_back(key); }
    void ViewMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) { Clicks.push_back({x, y}); }
    void ExitClick(TObject*) { Close(); }
    void AboutClick(TObject*) { ShowAboutDlg(); }
    void TimerTimer(TObject*, int) {
        ++Ticks;
        View.InvalidateGL();
    }
};

const TClass& TFirstFrame::Class() {
    using T = TFirstFrame;
    static const TPublished table[] = {
        Method("ViewRender", &T::ViewRender),       Method("ViewKeyDown", &T::ViewKeyDown),
        Method("ViewMouseDown", &T::ViewMouseDown), Method("ExitClick", &T::ExitClick),
        Method("AboutClick", &T::AboutClick),       Method("TimerTimer", &T::TimerTimer),
    };
    static const TClass info = Describe<T, TForm>("TFirstFrame", table);
    return info;
}

/// Runs the application while a user clicks, types, reads the about dialog and leaves. The program
/// waits in its own loops all the while, so the user is a thread.
void UseProgram(TFirstFrame& form, const std::function<bool()>& looksRight) {
    ShowActive(form);
    std::jthread user([&] {
        const TScopeExit leave([] { Xdotool("key Escape ctrl+q"); });
        ASSERT_TRUE(AwaitProgram([&] { return form.Ticks >= 5 && looksRight(); }));
        InProgram([&] { MoveMouse(form.View, 30, 40); });
        Xdotool("click 1 key Left Up Tab Right Down r");
        EXPECT_TRUE(AwaitProgram([&] { return form.Keys.size() >= 6; }));
        Xdotool("key alt+h a");
        ASSERT_TRUE(AwaitProgram([] { return ActiveWindowTitle() == ProductInfo.GetName(); }));
        InProgram([&] { form.Ticks = form.Frames = 0; });
        EXPECT_TRUE(AwaitProgram([&] { return form.Ticks >= 5 && (form.Frames >= 3 || !form.View.Active()); }));
        Xdotool("key Return");
        EXPECT_TRUE(AwaitProgram([&] { return form.Active(); }));
    });
    EXPECT_EQ(Application()->Run(), 0);
    EXPECT_THAT(form.Clicks, ElementsAre(TPoint{30, 40}));
    form.Keys.resize(6);
    EXPECT_THAT(form.Keys, ElementsAre(VK_LEFT, VK_UP, VK_TAB, VK_RIGHT, VK_DOWN, 'R'));
}

TEST(FirstFrame, ShowsItsAxesAnimatesAndAnswersTheUser) {
    const TCapturedMessages messages;
    TFirstFrame form;
    // A line through the middle may fall on either side of it.
    const auto shows = [&](TColor color, int x, int y) {
        return ScreenPixel(form.View, x, y) == color || ScreenPixel(form.View, x - 1, y - 1) == color;
    };
    UseProgram(form, [&] {
        return form.Frames >= 5 && shows(clRed, 250, 150) && shows(clLime, 200, 100) && shows(0x804000, 20, 20);
    });
    EXPECT_THAT(messages.Texts, testing::IsEmpty());
}

TEST(FirstFrame, WithoutOpenGLTheViewStaysInactive) {
    if (!InEnvironment("LIBGL_DRIVERS_PATH=/nonexistent")) return;
    const TCapturedMessages messages;
    TFirstFrame form;
    UseProgram(form, [&] { return !form.View.Active(); });
    TBitmap picture(8, 8);
    EXPECT_FALSE(form.View.GetImage(&picture));
    EXPECT_EQ(form.Frames, 0);
    EXPECT_THAT(messages.Texts, testing::IsEmpty());
}

}  // namespace
}  // namespace korvu
