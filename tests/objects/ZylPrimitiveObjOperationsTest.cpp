#include <climits>
#include <random>

#include "core/ZylTex.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using testing::Each;
using testing::ElementsAre;
using TEdges = std::vector<T2DIntPoint>;

constexpr TZylMathVector kFront{0, 0, 1};

struct TList {
    int Type;
    iArray Indices;
};

struct TMesh : TZylPrimitiveObj {
    TMesh(const std::vector<TZylMathVector>& positions, const std::vector<TList>& lists) : TZylPrimitiveObj(nullptr) {
        for (const TZylMathVector& p : positions) Points().Add(p, kFront, p);
        for (const TList& list : lists) NewPrimitiveArray(list.Type).AddIndices(list.Indices);
        SetInited(true);
    }
    void ShareAll(bool normals, bool positions) {
        for (int i = 0; i < Points().Count(); ++i) Points().SetShared(i, normals, positions);
    }
};

/// Point i lies at (i, 0, 0).
std::vector<TZylMathVector> Row(int count) {
    std::vector<TZylMathVector> row;
    for (int i = 0; i < count; ++i) row.push_back(ToVec(i, 0, 0));
    return row;
}

const std::vector<TZylMathVector> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
/// The square in each kind of face, seen from the front.
const TList kSquareFaces[] = {
    {GL_TRIANGLES, {0, 1, 2, 0, 2, 3}}, {GL_TRIANGLE_STRIP, {0, 1, 3, 2}}, {GL_TRIANGLE_FAN, {0, 1, 2, 3}},
    {GL_QUADS, {0, 1, 2, 3}},           {GL_QUAD_STRIP, {0, 1, 3, 2}},     {GL_QUAD_STRIP, {0, 1, 3, 2, 1}},
    {GL_POLYGON, {0, 1, 2, 3}},
};

/// Two unit squares that face +Z and +X, and meet in the points 1 = 4 and 2 = 7.
struct TFold : TMesh {
    TFold()
        : TMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, -1}, {1, 1, -1}, {1, 1, 0}},
                {{GL_QUAD_STRIP, {0, 1, 3, 2}}, {GL_QUAD_STRIP, {4, 5, 7, 6}}}) {
        ShareAll(false, true);
        CalcNormals();
    }
};

TEST(MeshNormals, FollowTheWindingOfEachKindOfFace) {
    for (const TList& faces : kSquareFaces) {
        TMesh mesh(kSquare, {faces});
        mesh.Invert();
        mesh.CalcNormals();
        EXPECT_THAT(mesh.Points().Normals(), Each(IsAt(-kFront))) << faces.Type;
    }
}

TEST(MeshNormals, AreSharedOnlyByFlaggedPoints) {
    TFold mesh;
    mesh.Points().SetFlag(1, SharedNormal, true);
    mesh.Points().SetFlag(4, SharedNormal, true);
    mesh.CalcNormals();
    const auto normals = mesh.Points().Normals();
    EXPECT_THAT(normals[1], IsAt(Normalized({1, 0, 1})));
    EXPECT_EQ(normals[4], normals[1]);
    EXPECT_THAT(normals[2], IsAt(kFront));
    EXPECT_THAT(normals[7], IsAt({1, 0, 0}));
}

TEST(MeshNormals, PassOverWhatIsNoFace) {
    TMesh mesh({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0}},
               {{GL_QUAD_STRIP, {0, 1, 2, 3}}, {GL_TRIANGLES, {0, 1, 2}}, {GL_TRIANGLES, {0, 2, 4, 0, 1, 99}}});
    mesh.Points().SetDefineArrays({daVertex});
    mesh.CalcNormals();
    EXPECT_THAT(mesh.Points().Normals().first(4), Each(IsAt({-1, 0, 0})));
    EXPECT_EQ(mesh.Points().Normals()[4], kFront);
}

TEST(MeshTexture, FollowsThePositionInEachMode) {
    const TZylMathVector expected[] = {{1, 3, 7},   {2.5, 0, 0},  {6.5, 0, 0},  {14.5, 0, 0},
                                       {2.5, 8, 0}, {6.5, 20, 0}, {14.5, 2, 0}, {10.5, 0, 0}};
    TMesh mesh({{1, 3, 7}}, {});
    TZylTextureFlags& flags = mesh.TextureFlags();
    flags.SetScaleX(2);
    flags.SetShiftX(0.5);
    flags.SetScaleY(3);
    flags.SetShiftY(-1);
    flags.ParamVector().SetValues(1, 0, 3);
    for (int mode = txStandard; mode <= txSphereZ; ++mode) {
        flags.SetMode(static_cast<TZylTextureMode>(mode));
        mesh.CalcTexture();
        EXPECT_EQ(mesh.Points().TexCoords()[0], expected[mode]) << TZylTextureModeStr[mode];
    }
}

TEST(MeshRelief, SamplesATiledBitmapAndKeepsGroupsTogether) {
    constexpr double kWhite = 765.0 / 768;
    TBitmap bitmap;
    bitmap.SetPixels(2, 2, {clBlack, clBlack, clBlack, clWhite});
    TMesh mesh({{0.25, 0.5, 0}, {-0.25, -1.5, 0}, {0, 0.5, 0}, {0.25, 1, 0}, {NAN, 1e300, 0}}, {});
    mesh.SetReliefBitmap(TBitmap(), 1, 1, 1);
    mesh.SetReliefBitmap(bitmap, 2, 2, 1);
    const double heights[] = {2 * kWhite, 2 * kWhite, 0, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(mesh.Points().Positions()[i].z, heights[i]) << i;

    TFold fold;
    fold.SetReliefBitmap(TBitmap(1, 1), 1, 1, 1);
    EXPECT_THAT(fold.Points().GetVector(1), IsAt({1 + kWhite / 2, 0, kWhite / 2}));
    EXPECT_EQ(fold.Points().GetVector(4), fold.Points().GetVector(1));
    EXPECT_GT(fold.Points().Normals()[0].x, 0.1);
}

TEST(MeshEdges, AreOpenWhenUsedOnce) {
    for (const TList& faces : kSquareFaces)
        EXPECT_EQ(TMesh(kSquare, {faces}).GetOpenEdges(), (TEdges{{0, 1}, {1, 2}, {2, 3}, {3, 0}})) << faces.Type;
    EXPECT_EQ(TMesh(kSquare, {{GL_LINE_LOOP, {0, 1, 2, 3}}}).GetOpenEdges(), (TEdges{{0, 3}, {1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(TMesh(Row(5), {{GL_TRIANGLES, {0, 1, 2, 1, 0, 3, 0, 1, 4}}}).GetOpenEdges(),
              (TEdges{{0, 3}, {1, 2}, {1, 4}, {2, 0}, {3, 1}, {4, 0}}));
    EXPECT_EQ(TMesh(Row(4), {{GL_LINES, {3, 2, 1}}, {GL_LINE_STRIP, {0, 1}}, {GL_LINES, {0, 9}}}).GetOpenEdges(),
              (TEdges{{1, 0}, {3, 2}}));
    EXPECT_EQ(TFold().GetOpenEdges(), (TEdges{{0, 1}, {1, 5}, {2, 3}, {3, 0}, {5, 6}, {6, 2}}));
}

TEST(MeshExtrusion, MakesASolidOfEachKindOfFace) {
    for (const TList& faces : kSquareFaces) {
        for (const auto& [depth, segments, loops] :
             {std::tuple(0.25, 3, false), {0.25, 0, true}, {-0.25, -1, false}, {-0.25, 2, true}}) {
            SCOPED_TRACE(testing::Message() << faces.Type << " " << depth << " " << segments << " " << loops);
            TMesh mesh(kSquare, {faces});
            if (loops) mesh.Points().SetDefineArrays({daVertex});
            mesh.Extrude(depth, segments, loops);
            EXPECT_TRUE(IsSolid(mesh, 0.25));
            EXPECT_TRUE(NormalsFollowWinding(mesh));
            EXPECT_EQ(mesh.Points().GetVector(4).z, depth);
            EXPECT_EQ(mesh.PrimitiveCount(), 2 + (loops ? std::max(segments, 1) : 4));
            EXPECT_EQ(mesh.GetOpenEdges(), TEdges{});
            EXPECT_EQ(mesh.StoreMode(), smAll);
        }
    }
}

TEST(MeshExtrusion, MitresFoldsAndLeavesOppositeFacesInPlace) {
    TFold fold;
    fold.Extrude(0.5, 1, false);
    EXPECT_THAT(fold.Points().GetVector(8 + 4), IsAt({1.5, 0, 0.5}));
    EXPECT_TRUE(IsSolid(fold, 1.5 * 1.5 - 1));

    TMesh sheet({ZEROVEC, ZEROVEC}, {{GL_POINTS, {0, 1}}});
    sheet.Points().SetVector(1, daNormal, -kFront);
    sheet.ShareAll(false, true);
    sheet.Extrude(1, 1, false);
    EXPECT_THAT(sheet.Points().Positions(), ElementsAre(ZEROVEC, ZEROVEC, ZEROVEC, ZEROVEC));
}

TEST(MeshExtrusion, TurnsAnOutlineIntoWallsAndThoseIntoAFrame) {
    TMesh mesh(kSquare, {{GL_LINE_LOOP, {0, 1, 2, 3}}});
    mesh.Extrude(0.2, 3, false);
    EXPECT_EQ(mesh.PrimitiveCount(), 4);
    EXPECT_EQ(mesh.Points().Count(), 4 * 8);
    EXPECT_NEAR(SurfaceArea(mesh), 0.8, 1e-9);
    mesh.Extrude(0.5, 3, false);
    EXPECT_TRUE(IsSolid(mesh, (2 * 2 - 1) * 0.2));
}

TEST(MeshExtrusion, NumbersTheWallPointsInTheOrderTheyAreMade) {
    // Each wall or chain appends its points level by level behind the copy; removing the outline and its copy then
    // moves the last points into their places.
    const struct {
        bool Loops;
        int List;
        iArray Indices;
        std::vector<std::pair<int, TZylMathVector>> Points;
    } cases[] = {
        {false, 0, {8, 9, 10, 11, 12, 13, 14, 15}, {{0, {1, 1, 0}}, {1, {0, 1, 0}}, {7, {0, 1, 0.3}}, {9, {0, 0, 0}}}},
        {false, 3, {0, 1, 2, 3, 4, 5, 6, 7}, {{8, {0, 1, 0}}, {31, {1, 1, 0.3}}}},
        {true,
         0,
         {8, 9, 12, 13, 0, 1, 4, 5, 8, 9},
         {{0, {1, 1, 0}}, {8, {0, 0, 0}}, {9, {0, 0, 0.1}}, {12, {0, 1, 0}}}},
        {true, 2, {10, 11, 14, 15, 2, 3, 6, 7, 10, 11}, {{15, {0, 1, 0.3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Loops << " " << c.List);
        TMesh mesh(kSquare, {{GL_LINE_LOOP, {0, 1, 2, 3}}});
        mesh.Extrude(0.3, 3, c.Loops);
        EXPECT_EQ(mesh.Points().Count(), c.Loops ? 16 : 32);
        EXPECT_EQ(IndicesOf(mesh, c.List), c.Indices);
        for (const auto& [point, position] : c.Points)
            EXPECT_THAT(mesh.Points().GetVector(point), IsAt(position)) << point;
    }
}

TEST(MeshExtrusion, LaysATextureAlongEachChain) {
    const auto along = [](int type) {
        TZylTexture texture(nullptr);
        TMesh mesh(kSquare, {{type, {1, 0, 2, 3}}});
        mesh.ExtrudeByVec({0, 0, -1}, 1, true, &texture);
        EXPECT_EQ(mesh.PrimitiveCount(), 1);
        EXPECT_TRUE(mesh.Textured() && mesh.GetPrimitive(0)->Textured() && mesh.GetPrimitive(0)->Texture());
        std::vector<double> values;
        for (const int point : IndicesOf(mesh, 0)) {
            const TZylMathVector texCoord = mesh.Points().GetVector(point, daTexture);
            EXPECT_EQ(texCoord.x, -mesh.Points().GetVector(point).z);
            if (texCoord.x == 0) values.push_back(texCoord.y);
        }
        return values;
    };
    EXPECT_THAT(along(GL_LINE_LOOP), ElementsAre(1, 0.5, 0, 0.5, 1));
    EXPECT_THAT(along(GL_LINE_STRIP), ElementsAre(0, 1.0 / 3, 2.0 / 3, 1));
}

TEST(MeshExtrusion, RefusesTooManySegmentsBeforeItChangesAnything) {
    TMesh mesh(kSquare, {{GL_QUADS, {0, 1, 2, 3}}});
    EXPECT_THROW(mesh.Extrude(1, INT_MAX, false), EMeshTooLarge);
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{0, 1, 2, 3}));
    EXPECT_EQ(mesh.Points().Count(), 4);
}

TEST(MeshEditing, MergesAnotherMeshButNotItsStrayIndices) {
    TMesh mesh(Row(10), {}), other(kSquare, {{GL_QUADS, {0, 1, 2, 3}}, {GL_LINES, {0, -1}}});
    other.GetPrimitive(0)->SetEnabled(false);
    EXPECT_EQ(mesh.AddPrimitiveObj(other), 10);
    EXPECT_EQ(mesh.AddPrimitiveObj(mesh), 14);
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{10, 11, 12, 13}));
    EXPECT_DOUBLE_EQ(SurfaceArea(mesh), 2);
    EXPECT_FALSE(mesh.GetPrimitive(1)->Enabled());
}

TEST(MeshEditing, MergesNothingWhenTheBuildOfTheOtherDeletesAMesh) {
    enum TVictim { kOther, kThis, kBoth };
    for (const TVictim victim : {kOther, kThis, kBoth}) {
        SCOPED_TRACE(victim);
        TLink<TZylPrimitiveObj> mesh(new TMesh(Row(10), {}));
        TLink<TZylPrimitiveObj> other(victim == kBoth ? mesh.Get() : new TMesh(kSquare, {kSquareFaces[0]}));
        other.Get()->SetInited(false);
        other.Get()->OnAfterInit = [&](TObject*) { delete (victim == kOther ? other : mesh).Get(); };
        EXPECT_EQ(mesh.Get()->AddPrimitiveObj(*other.Get()), -1);
        if (TZylPrimitiveObj* left = mesh.Get()) {
            EXPECT_EQ(left->Points().Count(), 10);
        }
        delete mesh.Get();
        delete other.Get();
    }
}

TEST(MeshEditing, SplitsOneTriangleIntoFour) {
    TMesh mesh(kSquare, {kSquareFaces[0], {GL_QUADS, {0, 1, 2, 3}}});
    for (const auto& [list, triangle] : {std::pair(0, 2), {0, -1}, {1, 0}, {2, 0}, {0, 1}})
        mesh.SplitTriangle(list, triangle);
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{0, 1, 2, 0, 4, 6, 4, 2, 5, 5, 3, 6, 6, 4, 5}));
    EXPECT_THAT(mesh.Points().Positions().subspan(4),
                ElementsAre(ToVec(0.5, 0.5, 0), ToVec(0.5, 1, 0), ToVec(0, 0.5, 0)));
    EXPECT_EQ(mesh.Points().TexCoords()[5], ToVec(0.5, 1, 0));
}

TEST(MeshEditing, RemovesARangeAndDisablesItsUsers) {
    TMesh mesh(Row(10), {{GL_POINTS, {0, 1, 5, 9}}, {GL_POINTS, {0, 3, 9}}});
    mesh.FreePoints(2, 3);
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{0, 1, 2, 6}));
    EXPECT_EQ(IndicesOf(mesh, 1), (iArray{0, 3, 6}));
    EXPECT_TRUE(mesh.GetPrimitive(0)->Enabled() && !mesh.GetPrimitive(1)->Enabled());
    mesh.FreePoints(3, INT_MAX);
    EXPECT_THAT(mesh.Points().Positions(), ElementsAre(ZEROVEC, ToVec(1, 0, 0), ToVec(5, 0, 0)));
    EXPECT_FALSE(mesh.GetPrimitive(0)->Enabled());
}

TEST(MeshEditing, ReplacesARemovedPointByAllOfTheLast) {
    TMesh mesh(Row(4), {{GL_POINTS, {3, 1, 2}}, {GL_POINTS, {0, 3, 1}}});
    TZylPrimitivePoints& points = mesh.Points();
    points.Define({daColor, daEdgeFlag});
    points.EditColors()[3] = ColorParams(clRed);
    points.SetEdgeFlag(3, false);
    mesh.FreePoint(0);
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{0, 1, 2}));
    EXPECT_EQ(IndicesOf(mesh, 1), (iArray{0, 3, 1}));
    EXPECT_TRUE(mesh.GetPrimitive(0)->Enabled() && !mesh.GetPrimitive(1)->Enabled());
    EXPECT_TRUE(points.Positions()[0].x == 3 && points.Colors()[0] == ColorParams(clRed) && !points.GetEdgeFlag(0));
}

TEST(MeshEditing, RemovesUnusedPointsAsIfOneByOne) {
    std::mt19937 random(1);
    for (int round = 0; round < 50; ++round) {
        iArray used(round);
        for (int& point : used) point = static_cast<int>(random() % 30);
        TMesh atOnce(Row(30), {{GL_POINTS, used}, {GL_POINTS, {29}}}), oneByOne(Row(30), {{GL_POINTS, used}});
        atOnce.GetPrimitive(1)->SetEnabled(false);
        atOnce.FreeUnusedPoints();
        for (int point = 29; point >= 0; --point)
            if (std::ranges::count(used, point) == 0) oneByOne.FreePoint(point);
        EXPECT_EQ(IndicesOf(atOnce, 0), IndicesOf(oneByOne, 0));
        EXPECT_EQ(IndicesOf(atOnce, 1), iArray{29});
        EXPECT_TRUE(std::ranges::equal(atOnce.Points().Positions(), oneByOne.Points().Positions()));
    }
}

TEST(MeshAids, FindTheNearestPointAndShowTheNormals) {
    TMesh mesh(Row(3), {{GL_POINTS, {2, 0}}, {GL_POINTS, {}}});
    EXPECT_EQ(mesh.GetNearPoint(0, {1, 0, 0}), 2);
    EXPECT_EQ(mesh.GetNearPoint(0, {0.9, 0, 0}), 0);
    EXPECT_EQ(mesh.GetNearPoint(1, ZEROVEC), -1);
    EXPECT_EQ(mesh.GetNearPoint(2, ZEROVEC), -1);

    mesh.Transformation().Translation().SetY(4);
    TZylPrimitiveObj* const lines = mesh.CreateNormalVecObj(0.5);
    EXPECT_EQ(IndicesOf(*lines, 0), (iArray{0, 3, 1, 4, 2, 5}));
    EXPECT_EQ(lines->Points().GetVector(5), ToVec(2, 0, 0.5));
    EXPECT_TRUE(lines->Owner() == &mesh && lines->Inited() && lines->Transformation().Translation().Y() == 4);
}

}  // namespace
}  // namespace korvu
