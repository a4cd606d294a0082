#include "tests/support/Vectors.h"
#include "tests/tutorials/Running.h"
#include "tutorials/Basics/MainWindow.h"

namespace korvu {
namespace {

class Basics : public TRunning<basics::TMainWnd> {
protected:
    TShot ShotWithout(TZylRender& component) {
        component.SetEnabled(false);
        const TScopeExit restore([&] { component.SetEnabled(true); });
        return Shot();
    }

    TZylSphere& Sphere = Find<TZylSphere>("Sphere");
    TZylCylinder& Cylinder = Find<TZylCylinder>("Cylinder");
};

TEST_F(Basics, TheSphereBouncesAsHighEachTime) {
    const TZylTranslation& place = Sphere.Transformation().Translation();
    for (int bounce = 0; bounce < 3; ++bounce) {
        float lowest = 2, highest = 0;
        for (int tick = 0; tick < 82; ++tick) {
            Tick();
            lowest = std::min(lowest, place.Y());
            highest = std::max(highest, place.Y());
            Shot();
        }
        EXPECT_NEAR(lowest, 0.5, 0.05);
        EXPECT_NEAR(highest, 1.32, 0.001);
    }
}

TEST_F(Basics, TheMenuTakesTheWoodOffAndPutsItBack) {
    const auto brownPixels = [](const TShot& shot) {
        return std::ranges::count_if(shot.Pixels, [](TColor c) { return GetRValue(c) > GetBValue(c) + 10; });
    };
    const TShot wooden = Shot();
    EXPECT_GT(brownPixels(wooden), 2000);

    Click("Textures1");
    EXPECT_FALSE(Find<TMenuItem>("Textures1").Checked());
    EXPECT_EQ(brownPixels(Shot()), 0);
    Click("Textures1");
    EXPECT_EQ(Shot(), wooden);
}

TEST_F(Basics, TheCylinderIsHiddenBehindTheBoxAndBrightensItFromInFront) {
    const int x = View.Width() / 2, y = View.Height() * 2 / 3;
    Tick(30);
    const TColor box = ShotWithout(Cylinder).At(x, y);
    EXPECT_EQ(Shot().At(x, y), box);
    EXPECT_NE(ShotWithout(Find<TZylNode>("BoxNode")).At(x, y), View.BackgroundColor()) << "nothing is there to hide";

    Tick(60);
    EXPECT_GT(Brightness(Shot().At(x, y)), Brightness(box) + 10);
}

TEST_F(Basics, ADragTurnsTheBoxInItsPlaceAndRPutsItBack) {
    const TZylTransformation& box = Find<TZylNode>("BoxNode").Transformation();
    const TShot before = Shot();

    MoveMouse(View, 100, 100);
    Xdotool("mousedown 1 mousemove_relative 90 30 mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return Shot().Differences(before) > 2000; }));
    EXPECT_THAT(box.Translation().AsMathVector(), IsAt({0, 0.5, 0.25}));

    Xdotool("key r");
    EXPECT_TRUE(PumpUntil([&] { return Shot() == before; }));
}

}  // namespace
}  // namespace korvu
