#include <random>

#include "objects/ZylCustomObj.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

TEST(CustomObj, WeldsItsFacesIntoASmoothSolid) {
    TZylCustomObj pyramid(nullptr);
    pyramid.TextureFlags().SetMode(txLinearXY);
    pyramid.OnConstruct = [&](TObject*) {
        const TZylMathVector base[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
        for (int i = 0; i < 4; ++i) {
            pyramid.AddTriangle(base[i], base[(i + 1) % 4], {0.0002 * i, 0, 3});
            if (i == 0) pyramid.AddQuad(base[3], base[2], base[1], base[0]);
        }
    };
    for (int build = 0; build < 2; ++build) {
        pyramid.Init();
        EXPECT_EQ(IndicesOf(pyramid, 0), (iArray{0, 1, 2, 1, 4, 2, 4, 3, 2, 3, 0, 2}));
        EXPECT_EQ(IndicesOf(pyramid, 1), (iArray{3, 4, 1, 0}));
    }
    EXPECT_TRUE(IsSolid(pyramid, 2));
    EXPECT_THAT(pyramid.Points().GetVector(2, daNormal), IsAt({0, 0, 1}));
    EXPECT_THAT(pyramid.Points().GetVector(3, daTexture), IsAt({0, -1, 0}));
    EXPECT_EQ(pyramid.StoreMode(), smAll);

    EXPECT_EQ(pyramid.GetInterface(5, GL_TRIANGLES), nullptr);
    EXPECT_EQ(pyramid.GetInterface(1 << 30, GL_QUADS), nullptr);
    EXPECT_EQ(pyramid.GetInterface(1, GL_LINES), nullptr);
    EXPECT_THAT(pyramid.GetInterface(0, GL_QUADS)->GetPoint(4), IsAt({1, 0, 0}));
    TZylPrimitiveInterface& face = *pyramid.GetInterface(2, GL_TRIANGLES);
    EXPECT_THAT(face.GetPoint(2), IsAt({-1, 0, 0}));
    EXPECT_THAT(face.GetPoint(4), IsAt(ZEROVEC));
    face.SetPoint(3, {0, 0, 6});
    EXPECT_TRUE(IsSolid(pyramid, 4));
}

/// The rule itself: back from the newest point, up to a barrier.
int WeldedByScan(const TZylPrimitivePoints& points, const TZylMathVector& v) {
    for (int i = points.Count() - 1; i >= 0 && !points.GetFlag(i, WeldBarrier); --i)
        if (Coincide(points.GetVector(i), v)) return i;
    return points.Count();
}

TEST(CustomObj, WeldingFollowsWhateverIsDoneToThePoints) {
    TZylCustomObj mesh(nullptr);
    TZylPrimitivePoints& points = mesh.Points();
    std::mt19937 random(5);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int step = 0; step < 20'000; ++step) {
        const TZylMathVector v = ToVec(below(9), below(9), below(9)) * 0.0006;
        const int some = below(points.Count() + 1);
        switch (below(150)) {
            case 0: points.SetVector(some, daVertex, v); break;
            case 1: points.MovePoints(0.0006, 0, 0); break;
            case 2: points.Delete(some, 3); break;
            case 3: points.Add(v, ZEROVEC, ZEROVEC); break;
            case 4: points.SetFlag(some, WeldBarrier, below(2) == 0); break;
            case 5: points.SetCount(some); break;
            case 6:
                mesh.CloseEdges();
                for (int i = 0; i < points.Count(); ++i) ASSERT_TRUE(points.GetFlag(i, WeldBarrier)) << step;
                break;
            default: const int expected = WeldedByScan(points, v); ASSERT_EQ(mesh.GetPointIndex(v), expected) << step;
        }
    }
}

}  // namespace
}  // namespace korvu
