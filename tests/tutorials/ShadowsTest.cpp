#include "tests/tutorials/Running.h"
#include "tutorials/Shadows/MainWindow.h"

namespace korvu::shadows {
namespace {

class Shadows : public TRunning<TForm1> {
protected:
    /// How far a point of the world lies inside the volume's four sides, roughly; negative outside.
    double DepthInVolume(const TZylMathVector& point) {
        TZylMatrix toVolume;
        toVolume.SetIdentityMatrix();
        Volume.Transformation().CalcMatrix(toVolume);
        toVolume.Invert();
        const TZylMathVector4d p = toVolume.MultVector(ToVec4D(point, 1));
        return std::lerp(Volume.BaseRadius(), Volume.TopRadius(), p.z / Volume.Height()) - std::abs(p.x) -
               std::abs(p.y);
    }

    TZylCylinder& Volume = Find<TZylCylinder>("ShadowVolume");
};

TEST_F(Shadows, DarkensWhatIsInsideTheVolumeAndNothingElse) {
    constexpr double kMargin = 0.1;
    constexpr double kBelowPrism = 1.5;
    Tick(25);
    const TShot shaded = Shot();
    Volume.SetEnabled(false);
    const TShot plain = Shot();

    int inside = 0, outside = 0;
    for (int y = 0; y < plain.Height; y += 25)
        for (int x = 0; x < plain.Width; x += 25) {
            const int lit = Brightness(plain.At(x, y));
            TZylMathVector point;
            if (lit < 20 || !View.GetPoint(x, y, point) || point.y > kBelowPrism) continue;
            const double depth = DepthInVolume(point);
            if (std::abs(depth) < kMargin) continue;
            ++(depth > 0 ? inside : outside);
            EXPECT_NEAR(Brightness(shaded.At(x, y)), depth > 0 ? 0.3 * lit : lit, 2) << x << ", " << y;
        }
    EXPECT_GT(inside, 10);
    EXPECT_GT(outside, 10);
}

TEST_F(Shadows, GoesRoundInAHundredTicksAndLeavesNoTrail) {
    Tick();
    const TShot start = Shot();
    Tick(50);
    EXPECT_GT(Shot().Differences(start, 16), 20000);
    Tick(50);
    EXPECT_EQ(Shot(), start);
}

TEST_F(Shadows, ShowsTheVolumeAsAWireFrameOnRequest) {
    Tick();
    const TShot plain = Shot();
    Click("ShowShadowVolume1");
    const TShot wired = Shot();
    EXPECT_GT(wired.Differences(plain), 500);
    EXPECT_LT(wired.Differences(plain), 5000);
    EXPECT_EQ(Shot(), wired) << "the next frame's shadow is cast by faces again, not by lines";
    Click("ShowShadowVolume1");
    EXPECT_EQ(Shot(), plain);
}

}  // namespace
}  // namespace korvu::shadows
