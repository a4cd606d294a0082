#include "tests/support/Vectors.h"
#include "tests/tutorials/Running.h"
#include "tutorials/Robot/MainWindow.h"

namespace korvu {
namespace {

/// Layouts with a box in the robot's way, and with a free run to the wall.
constexpr std::uint32_t kBoxAhead = 5;
constexpr std::uint32_t kWallAhead = 7;

class Robot : public TRunning<robot::TForm1> {
protected:
    Robot() { PlaceBoxes(kWallAhead); }

    void PlaceBoxes(std::uint32_t seed) {
        SetRandSeed(seed);
        Click("New1");
    }
    /// The robot needs its frames to see.
    TShot Step() {
        Tick();
        return Shot();
    }
    /// Gives the first frame in which the robot has turned.
    TShot DriveUntilItTurns() {
        TShot shot = Shot();
        for (int i = 0; i < 200 && Angles.Y() == 0; ++i) shot = Step();
        return shot;
    }
    int RedCrosses(const TShot& shot) {
        int count = 0;
        for (const int quarter : {1, 2, 3}) {
            const int x = Round(shot.Width * quarter / 4.0);
            bool red = false;
            for (const int y : {shot.Height / 2 - 1, shot.Height / 2}) red |= ColorDistance(shot.At(x, y), clRed) < 60;
            count += red;
        }
        return count;
    }
    double HighestGroundPoint() {
        const TZylPrimitivePoints& points = Find<TZylRectangle>("GroundRect").Points();
        double highest = 0;
        for (int i = 0; i < points.Count(); ++i) highest = std::max(highest, points.GetVector(i, daVertex).y);
        return highest;
    }

    TZylTranslation& Place = Find<TZylNode>("RoboNode").Transformation().Translation();
    TZylRotation& Angles = Find<TZylNode>("RoboNode").Transformation().Rotation();
};

class RobotSeenBy : public Robot, public testing::WithParamInterface<const char*> {
protected:
    RobotSeenBy() { Click(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(Camera, RobotSeenBy, testing::Values("RoboCam1", "OverviewCam1"));

TEST_P(RobotSeenBy, TurnsAwayFromABoxAndDrivesOn) {
    PlaceBoxes(kBoxAhead);
    DriveUntilItTurns();
    EXPECT_EQ(Angles.Y(), 1);
    EXPECT_GT(Place.Z(), 0.25) << "the wall is too far off to be the reason";

    const TZylMathVector turningPoint = Place.AsMathVector();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Angles.Y(), 10);
    for (int i = 0; i < 300 && ZylMathVectorDist(Place.AsMathVector(), turningPoint) < 0.15; ++i) Step();
    EXPECT_THAT(Place.AsMathVector(), testing::Not(IsAt(turningPoint, 0.15)));
}

TEST_P(RobotSeenBy, MeasuresItsDistanceFromTheWall) {
    DriveUntilItTurns();
    EXPECT_THAT(Place.AsMathVector(), IsAt({0.5, 0, 0.14}, 0.015));
}

TEST_F(Robot, ACrossTurnsRedNearAnObstacle) {
    EXPECT_EQ(RedCrosses(Step()), 0);
    EXPECT_GT(RedCrosses(DriveUntilItTurns()), 0);
}

TEST_F(Robot, TheMirrorShowsTheGroundBehindInsideItsRoundGlassAtAnySize) {
    Find<TZylBox>("Box").SetEnabled(false);  // leaves only the sky around the mirror
    for (const int width : {Form.Width(), 800}) {
        Form.SetWidth(width);
        ASSERT_TRUE(PumpUntil([&] { return Shot().Width == width; }));
        const TShot shot = Step();
        const int radius = width / 13;
        const TColor ground = shot.At(width / 2, 2 * radius - 4);
        EXPECT_GT(ColorDistance(ground, shot.At(width / 2, 8)), 30) << "the sky is above it";
        EXPECT_GT(ColorDistance(ground, View.BackgroundColor()), 20);
        const TColor corner = shot.At(width / 2 + 82 + radius, 2 * radius + 2);
        EXPECT_LE(ColorDistance(corner, View.BackgroundColor()), 2);
    }
}

TEST_F(Robot, TheOverviewShowsTheWholeFieldAndFollowsTheMouse) {
    Step();
    Click("OverviewCam1");
    const TShot before = Step();
    const TRect field = before.Extent(View.BackgroundColor());
    EXPECT_GT(field.Top, 5) << "neither the mirror nor the display is left";
    EXPECT_GT(field.Width(), before.Width * 3 / 4);

    PlaceBoxes(kBoxAhead);
    EXPECT_GT(Shot().Differences(before), 2000);

    const TZylRotation& eye = Find<TZylCamera>("OverviewCam").Transformation().Rotation();
    MoveMouse(View, 200, 150);
    Xdotool("mousedown 1 mousemove_relative 30 0 mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return eye.Y() != 0; }));
}

TEST_F(Robot, NoDetailFlattensTheWorldAndFullDetailBringsItBack) {
    const TShot full = Step();
    EXPECT_GT(HighestGroundPoint(), 0.005);

    Click("NoDetail1");
    EXPECT_GT(Shot().Differences(full, 20), full.Width * full.Height / 5);
    EXPECT_EQ(HighestGroundPoint(), 0);
    EXPECT_TRUE(Find<TMenuItem>("RoboCam1").Checked());

    Click("Fulldetail1");
    EXPECT_EQ(Shot(), full);
}

}  // namespace
}  // namespace korvu
