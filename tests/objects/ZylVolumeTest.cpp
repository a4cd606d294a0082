#include "objects/ZylVolume.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Stage.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

double BallVolume(double radius) { return 4 * std::numbers::pi / 3 * radius * radius * radius; }

class Volume : public testing::Test, public TStage {
protected:
    /// Gives each node 1 less its distance from the middle of the unit cube.
    static void FillWithBall(TZylVolume& target, int width, int height, int depth) {
        target.SetGridWidth(width);
        target.SetGridHeight(height);
        target.SetGridDepth(depth);
        for (int i = 0; i < width * height * depth; ++i) {
            const int x = i % width, y = i / width % height, z = i / width / height;
            const TZylMathVector node{x / (width - 1.0), y / (height - 1.0), z / (depth - 1.0)};
            target.SetGrid(x, y, z, 1 - ZylMathVectorDist(node, kMiddle));
        }
    }

    static constexpr TZylMathVector kMiddle{0.5, 0.5, 0.5};
    TZylVolume& volume = Make<TZylVolume>();
};

TEST_F(Volume, ABallFieldGivesAClosedBall) {
    FillWithBall(volume, 40, 40, 40);
    volume.SetReference(0.6);
    SetScene({&volume});
    EXPECT_NEAR(Shot().Count(clWhite), std::numbers::pi * 20 * 20, 20);
    EXPECT_TRUE(IsSolid(volume, BallVolume(0.4), 0.005));
    for (int i = 0; i < volume.Points().Count(); ++i)
        ASSERT_THAT(volume.Points().Normals()[i], IsAt((volume.Points().Positions()[i] - kMiddle) / 0.4, 0.01));

    FillWithBall(volume, 30, 40, 50);
    volume.ObjSize().SetValues(1, 2, 3);
    volume.SetAutoCalcNormals(false);
    volume.Init();
    EXPECT_TRUE(IsSolid(volume, 6 * BallVolume(0.4), 0.005));
    EXPECT_EQ(volume.Points().Normals().back(), ZEROVEC);
}

TEST_F(Volume, NormalsStandOnTheSurfaceWhateverTheShapeOfTheCells) {
    volume.SetGridWidth(4);
    volume.ObjSize().SetValues(1, 2, 5);
    for (int i = 0; i < 400; ++i) {
        const int x = i % 4, y = i / 4 % 10, z = i / 40;
        volume.SetGrid(x, y, z, -(x / 3.0 + 2 * y / 9.0 + 5 * z / 9.0));
    }
    volume.SetReference(-3.3);
    volume.CalcCubes();
    ASSERT_GT(volume.Points().Count(), 0);
    for (const TZylMathVector& normal : volume.Points().Normals()) ASSERT_THAT(normal, IsAt(Normalized({1, 1, 1})));
}

TEST_F(Volume, TheNodesComeBeforeTheSurface) {
    SetScene({&volume});
    EXPECT_EQ(Shot().Count(clWhite), 0);
    volume.ObjSize().SetValues(9, 9, 9);
    volume.SetGrid(4, 4, 4, 1);
    volume.SetGrid(0, 0, 10, 1);
    volume.SetGrid(0, 0, -(1 << 30), 1);
    volume.SetReference(0.5);
    volume.SetShowGrid(true);
    volume.Init();
    ASSERT_EQ(volume.Points().Count(), 1006);
    EXPECT_EQ(volume.GetPrimitive(1)->Count(), 1000);
    EXPECT_THAT(volume.Points().Positions()[321], IsAt({1, 2, 3}));
    EXPECT_THAT(volume.Points().Positions()[1000], IsAt({3.5, 4, 4}));
    EXPECT_TRUE(IsSolid(volume, 1.0 / 6));

    volume.SetShowGrid(false);
    Shot();
    EXPECT_EQ(volume.Points().Count(), 6);
    volume.SetGridWidth(1);
    EXPECT_EQ(volume.GridWidth(), 10);
    EXPECT_EQ(volume.GetGrid(4, 4, 4), 0);
    EXPECT_THROW(volume.SetGridDepth(1 << 30), EMeshTooLarge);
}

TEST_F(Volume, AChildFollowsItsParentsGridAndItsOwnValue) {
    auto& child = Make<TZylVolume>();
    child.SetParent(&volume);
    FillWithBall(volume, 30, 30, 30);
    SetScene({&child});
    for (const double radius : {0.4, 0.3}) {
        child.SetReference(1 - radius);
        Shot();
        EXPECT_TRUE(IsSolid(child, BallVolume(radius), 0.02));
    }
    child.Points().SetVector(0, daVertex, ZEROVEC);
    Shot();
    EXPECT_EQ(child.Points().GetVector(0), ZEROVEC) << "nothing changed, so nothing is computed";

    volume.InitGrid();
    volume.CalcCubes();
    EXPECT_EQ(Shot().Count(clWhite), 0);
}

TEST_F(Volume, AParentWithoutAGridGivesAnEmptySurface) {
    auto &child = Make<TZylVolume>(), &gridless = Make<TZylVolume>();
    gridless.SetParent(&child);
    FillWithBall(volume, 12, 12, 12);
    child.SetReference(0.7);
    SetScene({&child});
    const std::function<void()> mishaps[] = {[&] { child.SetParent(&child); }, [&] { child.SetParent(&gridless); },
                                             [&] { delete &volume; }};
    for (const auto& mishap : mishaps) {
        child.SetParent(&volume);
        child.SetGrid(1, 1, 1, 1);
        EXPECT_GT(Shot().Count(clWhite), 0);
        mishap();
        EXPECT_EQ(Shot().Count(clWhite), 0);
    }
}

}  // namespace
}  // namespace korvu
