#include "objects/Zyl3dObj.h"
#include "objects/ZylRotObj.h"
#include "objects/ZylSurfaceplot.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using std::numbers::pi;
using testing::ElementsAre;

class Surfaceplot : public testing::Test {
protected:
    Surfaceplot() {
        plot.OnCalcZ = [](const TZylMathVector&, double t) { return ToVec(t, 0, t * t); };
        plot.OnCalcXY = [](const TZylMathVector& base, double s) { return ToVec(base.x, s, base.z); };
        plot.SetStacks(4);
        plot.SetSlices(2);
    }

    TZylMathVector At(int row, int column, TZylArray array) { return plot.Points().GetVector(3 * row + column, array); }

    TZylSurfaceplot plot{nullptr};
};

TEST_F(Surfaceplot, SamplesRowByRow) {
    plot.SetOverDraw(2);
    plot.TextureFlags().SetScaleX(2);
    plot.TextureFlags().SetShiftY(1);
    plot.Init();
    EXPECT_EQ(plot.Points().Count(), 27);
    EXPECT_EQ(plot.PrimitiveCount(), 8);
    EXPECT_THAT(IndicesOf(plot, 1), ElementsAre(3, 6, 4, 7, 5, 8));
    EXPECT_THAT(At(8, 1, daVertex), IsAt({2, 0.5, 4}));
    EXPECT_THAT(At(1, 0, daTexture), IsAt({0.5, -0.5, 0}));
    EXPECT_TRUE(plot.Points().GetFlag(26, SharedNormal) && plot.Points().GetFlag(26, SharedPosition));
    EXPECT_TRUE(NormalsFollowWinding(plot));

    plot.SetStacks(1);
    EXPECT_TRUE(plot.Inited());
}

TEST_F(Surfaceplot, ChainsTheBasePointsAndPassesOverAHandlerThatRaises) {
    plot.OnCalcZ = [](const TZylMathVector& previous, double) { return previous + ToVec(1, 0, 0); };
    plot.OnCalcXY = [](const TZylMathVector&, double) -> TZylMathVector { throw Exception("no value"); };
    plot.Init();
    EXPECT_THAT(At(0, 0, daVertex), IsAt({2, 0, 0}));
    EXPECT_THAT(At(4, 2, daVertex), IsAt({6, 0, 0}));
}

TEST_F(Surfaceplot, LastNormalsComeFromEarlierRowsOrWrapRound) {
    plot.Init();
    for (const int row : {2, 3, 4}) EXPECT_THAT(At(row, 2, daNormal), IsAt(Normalized({-1.25, 0, 1})));
    plot.SetConnectMode(cmConnectBoth);
    plot.Init();
    EXPECT_THAT(At(4, 2, daNormal), IsAt(Normalized({-0.25, 0, 1})));
}

TEST_F(Surfaceplot, EachConnectModeWrapsItsOwnDirection) {
    plot.OnCalcXY = [](const TZylMathVector& base, double s) { return ToVec(base.x, s, base.z + s * s); };
    const std::tuple<TConnectMode, bool, bool> cases[] = {{cmConnectNone, false, false},
                                                          {cmConnectX, true, false},
                                                          {cmConnectY, false, true},
                                                          {cmConnectBoth, true, true}};
    for (const auto& [mode, rowsWrap, columnsWrap] : cases) {
        plot.SetConnectMode(mode);
        plot.Init();
        EXPECT_EQ(At(4, 1, daNormal) == At(0, 1, daNormal), rowsWrap) << TConnectModeStr[mode];
        EXPECT_EQ(At(2, 2, daNormal) == At(2, 0, daNormal), columnsWrap) << TConnectModeStr[mode];
    }
}

TEST_F(Surfaceplot, UnusableCountsGiveNoMesh) {
    plot.SetConnectMode(cmConnectBoth);
    for (const auto& [overDraw, stacks, slices] : {std::array{0, 4, 4}, {1, 0, 4}, {1, 4, 0}, {-1, -4, 4}}) {
        plot.SetOverDraw(overDraw);
        plot.SetStacks(stacks);
        plot.SetSlices(slices);
        plot.Init();
        EXPECT_EQ(plot.Points().Count() + plot.PrimitiveCount(), 0);
    }
    plot.SetOverDraw(1 << 16);
    plot.SetStacks(1 << 16);
    EXPECT_THROW(plot.Init(), EMeshTooLarge);
}

TEST(SurfaceplotHandler, MayDeleteTheSurface) {
    auto plot = std::make_unique<TZylSurfaceplot>(nullptr);
    plot->OnCalcZ = [&](const TZylMathVector& previous, double) {
        if (previous.z == 1) plot.reset();  // in the middle of the first normal
        return previous;
    };
    plot->Init();
    EXPECT_FALSE(plot);
}

TEST(RotObj, RevolvesItsProfileFromYTowardsX) {
    TZylRotObj vase(nullptr);
    vase.OnCalcZ = [](const TZylMathVector&, double t) { return ToVec(1 + t, 7, t); };
    vase.SetRotStartAngle(90);
    vase.SetRotSweepAngle(90);
    vase.SetRotSweepAngle(-10);
    vase.Init();
    EXPECT_THAT(vase.Points().Positions().front(), IsAt({1, 0, 0}));
    EXPECT_THAT(vase.Points().Positions().back(), IsAt({0, -2, 1}));
    EXPECT_EQ(GetRenderClass("TZylRotObj"), nullptr);
}

TEST(Solid3d, EachKindEnclosesItsVolume) {
    using enum TZyl3dObjects;
    using enum TZylClosed;
    const struct {
        TZyl3dObjects Kind;
        TZylClosed Closed;
        float TopRadius, FuncStart, FuncSweep;
        double Volume;
    } cases[] = {
        {Sphere, None, 1, 0, 360, 8 * pi / 3 * 9},  {Sphere, Bottom, 1, 0, 180, 4 * pi / 3 * 9},
        {Sphere, Top, 1, 180, 180, 4 * pi / 3 * 9}, {Cylinder, TopBottom, 1, 0, 360, 7 * pi},
        {Cylinder, Bottom, 0, 0, 360, 4 * pi},      {Torus, None, 0.5, 0, 360, 6 * pi * pi},
    };
    for (const auto& [kind, closed, topRadius, funcStart, funcSweep, volume] : cases) {
        TZyl3dObj solid(nullptr);
        solid.SetObjArt(kind);
        solid.SetClosed(closed);
        solid.SetRadius(2);
        solid.SetHeight(3);
        solid.SetTopRadius(topRadius);
        solid.SetFuncStartAngle(funcStart);
        solid.SetFuncSweepAngle(funcSweep);
        solid.SetSlices(60);
        solid.SetStacks(40);
        solid.Init();
        EXPECT_TRUE(IsSolid(solid, volume, 0.01)) << "expected " << volume;
    }
}

TEST(Solid3d, ATexturedBuildChoosesTheTextureMode) {
    TZyl3dObj solid(nullptr);
    solid.SetTextured(true);
    solid.SetRadius(2);
    solid.TextureFlags().SetMode(txSphereZ);
    solid.Init();
    EXPECT_EQ(solid.TextureFlags().Mode(), txSphereZ);

    solid.SetObjArt(TZyl3dObjects::Cylinder);
    solid.Init();
    EXPECT_THAT(solid.Points().TexCoords().front(), IsAt({2, 10, 0}));

    solid.SetObjArt(TZyl3dObjects::Torus);
    solid.Init();
    EXPECT_THAT(solid.Points().TexCoords().front(), IsAt({1, 0.1, 0}));
}

}  // namespace
}  // namespace korvu
