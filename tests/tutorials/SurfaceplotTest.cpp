#include "tests/support/Vectors.h"
#include "tests/tutorials/Running.h"
#include "tutorials/surfaceplot/Unit1.h"

namespace korvu {
namespace {

using SurfaceplotTutorial = TRunning<surfaceplot::TForm1>;

TEST_F(SurfaceplotTutorial, ShowsTheSaddleAsAWireFrameInAllColours) {
    const TShot shot = Shot();
    const TZylPrimitivePoints& points = First<TZylSurfaceplot>().Points();
    ASSERT_EQ(points.Count(), 21 * 21);
    EXPECT_THAT(points.GetVector(0), IsAt({-1, -1, 0}));
    EXPECT_THAT(points.GetVector(10), IsAt({-1, 0, 1}));
    EXPECT_THAT(points.GetVector(10 * 21 + 20), IsAt({0, 1, -1}));

    const TRect extent = shot.Extent(clWhite);
    EXPECT_LT(std::ssize(shot.Pixels) - shot.Count(clWhite), extent.Width() * extent.Height() / 3);
    for (const TColor hue : {clRed, clYellow, clLime, clBlue})
        EXPECT_TRUE(std::ranges::any_of(shot.Pixels, [&](TColor pixel) { return ColorDistance(pixel, hue) < 100; }))
            << ColorToString(hue);
}

TEST_F(SurfaceplotTutorial, TurnsOnceRoundIn120Ticks) {
    const TShot start = Shot();
    for (int tick = 1; tick <= 120; ++tick) {
        Tick();
        EXPECT_EQ(Shot() == start, tick == 120) << tick;
    }
}

}  // namespace
}  // namespace korvu
