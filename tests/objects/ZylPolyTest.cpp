#include "objects/ZylPoly.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

void AddSquare(TZylPolygon& polygon, float side) {
    polygon.AddValues(0, 0, 0, 0, 0);
    polygon.AddValues(side, 0, 0, 1, 0);
    polygon.AddValues(side, side, 0, 1, 1);
    polygon.AddValues(0, side, 0, 0, 1);
}

TEST(Polygon, EditsItsOutlineUntilABuildRestoresTheOrderOfTheStore) {
    TZylPolygon polygon(nullptr);
    AddSquare(polygon, 1);
    polygon.Normal().SetY(1);
    polygon.InsertValues(0, -0.2F, 0.5F, 0, 0, 0);
    polygon.Delete(2);
    EXPECT_EQ(IndicesOf(polygon, 0), (iArray{4, 0, 2, 3}));
    EXPECT_THAT(polygon.GetValues(0, daNormal), IsAt({0, 1, 0}));
    polygon.SetValues(2, daTexture, {7, 8, 0});
    EXPECT_THAT(polygon.Points().GetVector(2, daTexture), IsAt({7, 8, 0}));
    EXPECT_THAT(polygon.GetValues(4, daVertex), IsAt(ZEROVEC));
    EXPECT_THAT(polygon.GetValues(0, daColor), IsAt(ZEROVEC));

    polygon.Init();
    EXPECT_EQ(IndicesOf(polygon, 0), (iArray{0, 1, 2, 3, 4}));
    EXPECT_THAT(polygon.GetValues(4, daNormal), IsAt({0, 0, 1}));
    EXPECT_EQ(polygon.StoreMode(), smPoints);

    polygon.SetFilled(false);
    EXPECT_EQ(polygon.GetPrimitive(0)->Type(), GL_LINE_LOOP);
    polygon.SetClosed(false);
    EXPECT_EQ(polygon.GetPrimitive(0)->Type(), GL_LINE_STRIP);
    EXPECT_TRUE(polygon.Inited());

    polygon.ClearPrimitives();
    polygon.AddValues(0, 0, 0, 0, 0);
    EXPECT_EQ(polygon.Count(), 0);
}

TEST(Polygon, KeepsThePointsOfEarlierBuildsUnlessToldToClearThem) {
    TZylPolygon polygon(nullptr);
    polygon.OnConstruct = [&](TObject*) { AddSquare(polygon, 2); };
    polygon.Init();
    polygon.Init();
    EXPECT_EQ(IndicesOf(polygon, 0), (iArray{4, 5, 6, 7}));

    polygon.SetInitClearPoints(true);
    polygon.Init();
    EXPECT_EQ(polygon.Points().Count(), 4);
    polygon.Extrude(3, 2, true);
    EXPECT_TRUE(IsSolid(polygon, 12));
}

TEST(Polygon, AssignReplacesThePoints) {
    TZylPolygon source(nullptr), copy(nullptr);
    AddSquare(source, 3);
    AddSquare(copy, 1);
    copy.Assign(&source);
    copy.Assign(&copy);
    EXPECT_EQ(copy.Points().Count(), 4);
    EXPECT_DOUBLE_EQ(SurfaceArea(copy), 9);
}

TEST(Polygon, MayBeDeletedByItsHandler) {
    auto* const polygon = new TZylPolygon(nullptr);
    const TLink link(polygon);
    polygon->OnConstruct = [](TObject* sender) { delete sender; };
    polygon->Init();
    EXPECT_FALSE(link);
}

}  // namespace
}  // namespace korvu
