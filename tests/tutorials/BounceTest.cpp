#include "tests/support/Vectors.h"
#include "tests/tutorials/Running.h"
#include "tutorials/Bounce/MainWindow.h"

namespace korvu {
namespace {

class Bounce : public TRunning<bounce::TForm1> {
protected:
    /// The first frame starts the ball.
    Bounce() { Shot(); }

    /// Runs xdotool and waits until the view has had the mouse event that comes of it.
    template <class Event>
    void Mouse(Event& event, const std::string& action) {
        bool seen = false;
        const TScopedValue watch(event, Event([&seen, handler = event](auto... args) {
                                     handler(args...);
                                     seen = true;
                                 }));
        Xdotool(action);
        ASSERT_TRUE(PumpUntil([&] { return seen; }));
    }
    void Press(int x, int y) {
        MoveMouse(View, x, y);
        Mouse(View.OnMouseDown, "mousedown 1");
    }
    void Drag(const std::string& step) { Mouse(View.OnMouseMove, "mousemove_relative -- " + step); }
    void Release() { Mouse(View.OnMouseUp, "mouseup 1"); }

    /// How far the ball moves in the next tick.
    TZylMathVector Step() {
        const TZylMathVector before = Ball.AsMathVector();
        Tick();
        return Ball.AsMathVector() - before;
    }

    static constexpr TZylMathVector kStart{-0.05, 0.025, -0.04};
    TZylTranslation& Ball = Find<TZylSphere>("ZylSphere1").Transformation().Translation();
};

TEST_F(Bounce, TheBallStaysInTheBoxAndEndsUpRollingOnTheFloor) {
    for (int i = 0; i < 1000; ++i) {
        Tick();
        ASSERT_LE(std::max({std::abs(Ball.X()), std::abs(Ball.Y()), std::abs(Ball.Z()) - 1}), 0.70001) << i;
    }
    EXPECT_FLOAT_EQ(Ball.Y(), -0.7F);
    const TZylMathVector step = Step();
    EXPECT_EQ(step.y, 0);
    EXPECT_GT(std::abs(step.x), 0);
    EXPECT_LT(std::abs(step.x), 0.025);
}

TEST_F(Bounce, AWallMirrorsTheBallAndTakesATenthOfItsSpeed) {
    // 0.05 beyond the left wall is mirrored to 0.03 inside it, and 0.02 beyond the back wall to 0.02 inside.
    Ball.SetValues(-0.68F, 0, -1.68F);
    EXPECT_THAT(Step(), IsAt({0.01, 0.025, 0}));
    EXPECT_THAT(Step(), IsAt({0.045, 0.015, 0.036})) << "gravity takes 0.01 a tick";
}

TEST_F(Bounce, TheLightRidesWithTheBall) {
    Ball.SetValues(-0.6F, 0, -1);
    const TShot left = Shot();
    Ball.SetValues(0.6F, 0, -1);
    const TShot right = Shot();
    const int onLeftWall = 20;
    EXPECT_GT(Brightness(right.At(onLeftWall, 250)), Brightness(left.At(onLeftWall, 250)) + 30);

    Ball.SetValues(0.6F, -0.6F, 1.7F);
    EXPECT_EQ(Shot().Centre(), clBlack) << "the back wall is out of the light's reach";
}

TEST_F(Bounce, TheMousePicksTheBallUpAndThrowsIt) {
    const TPoint middle{View.Width() / 2, View.Height() / 2};
    Press(middle.X, middle.Y);
    EXPECT_EQ(Step(), ZEROVEC);

    Drag("40 -20");
    Drag("20 -30");
    Click("Showgrid1");
    for (int i = 0; i < 20; ++i) Shot();
    EXPECT_NEAR(Ball.Z(), 1, 0.01);
    const TColor underMouse = Shot().At(middle.X + 60, middle.Y - 50);
    EXPECT_GT(GetRValue(underMouse), GetGValue(underMouse) + 30);

    Release();
    EXPECT_THAT(Step(), IsAt({20.0 / View.Width(), 30.0 / View.Height(), -0.05}));
}

TEST_F(Bounce, APressBesideTheBallPicksNothing) {
    Press(View.Width() / 2 + 60, View.Height() / 2);
    EXPECT_THAT(Step(), IsAt(kStart));
    Release();
}

TEST_F(Bounce, TheOptionsChangeThePicture) {
    const TShot start = Shot();
    Click("Transparency1");
    EXPECT_LT(Brightness(Shot().Centre()), Brightness(start.Centre()) - 20);
    Click("Transparency1");

    Click("Showgrid1");
    const int fineGaps = Shot().Count(clBlack);
    EXPECT_GT(fineGaps, start.Width * start.Height / 2);
    Click("Lowdetail1");
    EXPECT_GT(Shot().Count(clBlack), fineGaps + 5000);
    Click("Highdetail1");
    Click("Showgrid1");
    EXPECT_EQ(Shot(), start);
}

TEST_F(Bounce, AChangeOfDetailStartsTheBallAgain) {
    Tick(20);
    Ball.SetValues(0, 0, 0);
    Click("Lowdetail1");
    Shot();
    EXPECT_THAT(Step(), IsAt(kStart));
}

}  // namespace
}  // namespace korvu
