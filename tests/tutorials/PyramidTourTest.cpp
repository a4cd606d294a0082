#include <algorithm>

#include "tests/tutorials/Running.h"
#include "tutorials/pyramidtour/MainWindow.h"

namespace korvu::pyramidtour {
namespace {

constexpr int kLongestScene = 500;

class PyramidTour : public TRunning<TForm1> {
protected:
    /// Returns the ticks that were left of the present scene.
    int FinishScene() {
        const TScene scene = Form.Scene();
        int ticks = 0;
        for (; Form.Scene() == scene && ticks <= kLongestScene; ++ticks) Tick();
        return ticks;
    }
    void SkipTo(TScene scene) {
        for (int i = 0; i < static_cast<int>(scene); ++i) FinishScene();
        ASSERT_EQ(Form.Scene(), scene);
    }
    /// The last of so many frames; the lens flare changes with each, not with the ticks.
    TShot ShotAfter(int frames) {
        for (int i = 1; i < frames; ++i) Shot();
        return Shot();
    }
    /// The same frame as it would be without a component.
    TShot ShotWithout(std::string_view name) {
        Find<TZylRender>(name).SetEnabled(false);
        const TShot shot = Shot();
        Find<TZylRender>(name).SetEnabled(true);
        return shot;
    }
};

int MeanBrightness(const TShot& shot) {
    std::int64_t sum = 0;
    for (const TColor pixel : shot.Pixels) sum += Brightness(pixel);
    return static_cast<int>(sum / std::ssize(shot.Pixels));
}

TEST_F(PyramidTour, PlaysNineScenesAndReturnsToTheFirst) {
    constexpr int kTicks[] = {500, 50, 181, 216, 17, 250, 100, 11, 40};
    const TShot start = Shot();
    for (int round = 0; round < 2; ++round) {
        for (const int ticks : kTicks) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", scene " << static_cast<int>(Form.Scene()));
            Tick(ticks / 2);
            const TShot middle = Shot();
            EXPECT_GT(MeanBrightness(middle), 10);
            EXPECT_EQ(middle.Count(View.BackgroundColor()), 0) << "the scenery has a gap";
            EXPECT_EQ(ticks / 2 + FinishScene(), ticks);
        }
        EXPECT_EQ(Form.Scene(), TScene::Orbit);
        // The flare has changed the light, and nothing else.
        EXPECT_EQ(Shot().Differences(start, 48), 0);
    }
}

TEST_F(PyramidTour, TheEntranceLooksTheSameInEveryRound) {
    SkipTo(TScene::Approach);
    Tick(25);
    const TShot first = Shot();
    for (int scene = 0; scene < 9; ++scene) FinishScene();
    ASSERT_EQ(Form.Scene(), TScene::Approach);
    Tick(25);
    EXPECT_EQ(Shot(), first) << "the posts' picture is laid on as in the tunnel";
}

TEST_F(PyramidTour, TheFlareShinesOnlyWhileTheSunIsInSight) {
    Tick(215);  // the sun has just come out beside the pyramid, so a taller one still hides it
    TZylScale& pyramid = Find<TZylRender>("PyramidWall").Transformation().Scale();
    const float height = pyramid.Y();
    pyramid.SetY(3 * height);
    const TShot hidden = ShotAfter(10);
    EXPECT_EQ(hidden.Count(clWhite), 0);

    pyramid.SetY(height);
    EXPECT_GT(ShotAfter(12).Count(clWhite), 1000);

    pyramid.SetY(3 * height);
    EXPECT_GT(ShotAfter(20).Differences(hidden, 32), 1000) << "the glare takes its time to go";
    EXPECT_EQ(ShotAfter(23), hidden);
}

TEST_F(PyramidTour, ThePassageIsATunnelThatOpensIntoTheCorridor) {
    SkipTo(TScene::Descent);
    Tick(110);
    const TShot tunnel = Shot();
    const int right = tunnel.Width - 1, bottom = tunnel.Height - 1;
    for (const TPoint wall : {TPoint{0, bottom / 2}, {right, bottom / 2}, {right / 2, 0}, {right / 2, bottom}})
        EXPECT_GT(Brightness(tunnel.At(wall.X, wall.Y)), 10) << wall.X << ", " << wall.Y;
    EXPECT_EQ(tunnel.Count(clWhite), 0);
    EXPECT_EQ(tunnel.Centre(), clBlack) << "the fog";

    Tick(60);
    EXPECT_GT(Shot().Differences(ShotWithout("ZylRectangle2"), 8), 5000) << "the tunnel's end wall is not hidden";
}

TEST_F(PyramidTour, ThePoolMirrorsTheHallAndTheLogo) {
    SkipTo(TScene::Logo);
    const TShot empty = Shot();
    EXPECT_EQ(empty.Count(clAqua), 0);
    EXPECT_GT(empty.Differences(ShotWithout("Lamp2"), 8), 100);

    // A column shows twice: above the water, and in it.
    const TShot lacking = ShotWithout("Column1");
    const auto changedIn = [&](int y) {
        int count = 0;
        for (int x = 0; x < empty.Width; ++x) count += ColorDistance(empty.At(x, y), lacking.At(x, y)) > 4;
        return count;
    };
    EXPECT_GT(changedIn(empty.Height / 2), 10);
    EXPECT_GT(changedIn(empty.Height * 4 / 5), 10);

    Tick(55);
    constexpr TColor kAquaUnderBlue = RGB(0, 128, 255);
    const TShot risen = Shot();
    EXPECT_GT(risen.Count(clAqua), 3000);
    EXPECT_GT(std::ranges::count_if(risen.Pixels, [](TColor c) { return ColorDistance(c, kAquaUnderBlue) <= 2; }),
              1000);

    const TShot uncovered = ShotWithout("Column4");
    EXPECT_EQ(uncovered.Count(clAqua), risen.Count(clAqua)) << "a column hides a part of the word";
}

TEST_F(PyramidTour, FadesThroughWhiteIntoTheLandscape) {
    const int landscape = MeanBrightness(Shot());
    SkipTo(TScene::FadeIn);
    EXPECT_GT(MeanBrightness(Shot()), 248);
    Tick(21);
    EXPECT_NEAR(MeanBrightness(Shot()), (landscape + 255) / 2, 3);
}

}  // namespace
}  // namespace korvu::pyramidtour
