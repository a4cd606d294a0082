#include "tests/tutorials/Running.h"
#include "tutorials/Shadows/MainWindow.h"

namespace korvu::shadows {
namespace {

class Shadows : public TRunning<TForm1> {
protected:
    /// The pixels that the shadow volume changes; each must keep 30 % of its brightness.
    std::vector<TPoint> Shadow() {
        const TShot shaded = Shot();
        auto& volume = Find<TZylCylinder>("ShadowVolume");
        volume.SetEnabled(false);
        const TShot plain = Shot();
        volume.SetEnabled(true);

        std::vector<TPoint> changed;
        int wrong = 0;
        for (int y = 0; y < plain.Height; ++y)
            for (int x = 0; x < plain.Width; ++x) {
                if (shaded.At(x, y) == plain.At(x, y)) continue;
                changed.push_back({x, y});
                wrong += std::abs(Brightness(shaded.At(x, y)) - 0.3 * Brightness(plain.At(x, y))) > 2;
            }
        EXPECT_EQ(wrong, 0);
        return changed;
    }
};

TEST_F(Shadows, DarkensWhatIsInsideTheVolumeAndNotWhatIsBehindIt) {
    Tick();
    EXPECT_GT(std::ssize(Shadow()), 3000);

    // Lifted clear of everything, the volume still stands between the eye and the scene.
    auto& volume = Find<TZylCylinder>("ShadowVolume");
    volume.SetHeight(0.5);
    EXPECT_LT(std::ssize(Shadow()), 1000) << "only the prism itself is inside";
}

TEST_F(Shadows, GoesRoundInAHundredTicksAndLeavesNoTrail) {
    Tick();
    const TShot start = Shot();
    const std::vector<TPoint> first = Shadow();
    Tick(50);
    EXPECT_NE(Shadow(), first);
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
