#include <climits>

#include "core/ZylGL.h"
#include "core/ZylMat.h"
#include "objects/ZylPrimClasses.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(PointStore, GrowsInStepsAndChecksVectorsAgainstTheSize) {
    TZylPrimitivePoints points;
    EXPECT_EQ(points.Add(1, 2, 3), 0);
    EXPECT_EQ(points.Size(), 120);
    points.SetVector(1, daVertex, {4, 5, 6});
    points.SetFlag(1, SharedNormal, true);
    EXPECT_EQ(points.GetVector(1), ToVec(4, 5, 6));
    EXPECT_EQ(points.GetVector(120), ZEROVEC);
    EXPECT_EQ(points.GetVector(0, daColor), ZEROVEC);
    EXPECT_TRUE(points.GetEdgeFlag(-1));

    while (points.Count() < 121) points.Add(points.Positions()[0], ZEROVEC, ZEROVEC);
    EXPECT_EQ(points.Size(), 240);
    EXPECT_EQ(points.GetVector(120), ToVec(1, 2, 3));
    EXPECT_FALSE(points.GetFlag(1, SharedNormal));
    points.SetSize(3);
    EXPECT_EQ(points.Count(), 3);

    points.SetDefineArrays({daNormal});
    EXPECT_EQ(points.Add(1, 2, 3), -1);
    EXPECT_EQ(points.Count(), 3);
}

TEST(PointStore, RefusesMorePointsThanAMeshMayHave) {
    TZylPrimitivePoints points;
    points.SetCount(2);
    EXPECT_THROW(points.SetCount(kMaxMeshPoints + 1), EMeshTooLarge);
    EXPECT_EQ(points.Size(), 2);
    EXPECT_THROW(CheckedPointCount(65536.0 * 65536.0), EMeshTooLarge);

    points.SetDefineArrays({daFlag});
    points.SetCount(kMaxMeshPoints - 1);
    EXPECT_EQ(points.Add(TZylPointItem()), kMaxMeshPoints - 1);
    EXPECT_THROW(points.Add(TZylPointItem()), EMeshTooLarge);
}

TEST(PointStore, LinksTheCoincidentPointsThatCarryTheBit) {
    TZylPrimitivePoints points;
    points.SetCount(4);
    points.SetVector(3, daVertex, {tolerance, 0, 0});
    for (const int i : {0, 1, 3}) points.SetShared(i, true, true);

    constexpr TZylMathVector kUp{0, 1, 0};
    points.SetVector(0, daNormal, kUp);
    EXPECT_THAT(points.Normals(), ElementsAre(kUp, kUp, ZEROVEC, ZEROVEC));
    points.LiftPoint(0, 1);
    EXPECT_THAT(points.Positions(), ElementsAre(kUp, kUp, ZEROVEC, ToVec(tolerance, 0, 0)));
    points.SetValues(1, 2, daVertex, 5);
    EXPECT_EQ(points.GetValues(0, 2, daVertex), 5);

    points.SetRenderArrays({daVertex});
    points.SetVector(0, daVertex, ZEROVEC);
    EXPECT_EQ(points.GetVector(1), ToVec(0, 1, 5));
}

TEST(PointStore, AppendsCopiesAndDeletesInAllArrays) {
    TZylPrimitivePoints source, target;
    source.Define({daColor, daEdgeFlag});
    source.Add({0.1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    source.SetValues(0, 3, daColor, 0.5);
    source.SetEdgeFlag(0, false);
    source.SetFlag(0, 7, true);

    target.Add(9, 9, 9);
    target.Assign(&source);
    EXPECT_EQ(target.Add(source), 2);
    EXPECT_EQ(target.Add(target), 3);
    target.Delete(0, 1);
    target.Delete(2, 99);
    EXPECT_THAT(target.Positions(), ElementsAre(ToVec(0.1F, 0, 0), ToVec(0.1, 0, 0)));
    EXPECT_THAT(target.Flags(), ElementsAre(0x80, 0));
    for (const int i : {0, 1}) {
        EXPECT_EQ(target.GetValues(i, 3, daColor), 0.5);
        EXPECT_FALSE(target.GetEdgeFlag(i));
    }
    target.ScalePoints(0, 1, 1);
    target.MovePoints(1, 2, 3);
    target.ClearArrays({daColor});
    EXPECT_EQ(target.GetVector(1), ToVec(1, 2, 3));
    EXPECT_EQ(target.GetVector(1, daNormal), ToVec(0, 1, 0));
    EXPECT_EQ(target.Colors()[1], TZylColorParams{});
}

TEST(IndexList, LimitsPositionsAndRanges) {
    TZylPrimitiveArray list(GL_POINTS), other(GL_LINES);
    list.AddIndices({4, 5, 6});
    EXPECT_EQ(list.Size(), 120);
    EXPECT_THAT((iArray{list.GetIndices(-1), list.GetIndices(3), list.GetIndices(120)}), ElementsAre(-1, 0, -1));
    list.Insert(1, 9);
    list.Insert(10, 8);
    list.Insert(-3, 7);
    EXPECT_THAT(list.Indices(), ElementsAre(7, 4, 9, 5, 6, 8));
    list.Delete(-1, 2);
    list.Delete(3, INT_MAX);
    list.Delete(1, 1);
    other.AddIndex(1);
    list.Add(other, 20);
    list.Add(list, 10);
    EXPECT_THAT(list.Indices(), ElementsAre(4, 5, 14, 15));
}

TEST(IndexList, ConvertsBetweenRelatedTypesOnly) {
    const struct {
        int From, Count, To, Type;
        iArray Indices;
    } cases[] = {
        {GL_TRIANGLE_STRIP, 4, GL_TRIANGLES, GL_TRIANGLES, {0, 1, 2, 2, 1, 3}},
        {GL_QUAD_STRIP, 5, GL_TRIANGLES, GL_TRIANGLES, {0, 1, 2, 2, 1, 3}},
        {GL_QUAD_STRIP, 3, GL_TRIANGLES, GL_TRIANGLES, {}},
        {GL_QUADS, 6, GL_TRIANGLES, GL_TRIANGLES, {0, 1, 3, 1, 2, 3}},
        {GL_TRIANGLE_FAN, 5, GL_TRIANGLES, GL_TRIANGLES, {0, 1, 2, 2, 3, 0, 3, 4, 0}},
        {GL_QUAD_STRIP, 6, GL_QUADS, GL_QUADS, {0, 1, 3, 2, 2, 3, 5, 4}},
        {GL_TRIANGLE_STRIP, 5, GL_QUADS, GL_QUADS, {0, 1, 3, 2, 2, 3, 4, 4}},
        {GL_POLYGON, 3, GL_LINE_LOOP, GL_LINE_LOOP, {0, 1, 2}},
        {GL_QUAD_STRIP, 4, GL_TRIANGLE_STRIP, GL_TRIANGLE_STRIP, {0, 1, 2, 3}},
        {GL_TRIANGLES, 3, GL_TRIANGLE_FAN, GL_TRIANGLES, {0, 1, 2}},
        {GL_TRIANGLES, 0, GL_TRIANGLE_FAN, GL_TRIANGLE_FAN, {}},
    };
    for (const auto& c : cases) {
        TZylPrimitiveArray list(c.From);
        list.AddRange(0, c.Count);
        list.SetType(c.To);
        EXPECT_EQ(list.Type(), c.Type) << c.From << " to " << c.To;
        EXPECT_THAT(list.Indices(), ElementsAreArray(c.Indices)) << c.From << " to " << c.To;
    }
}

TEST(IndexList, InvertsEachType) {
    const std::pair<int, iArray> cases[] = {
        {GL_TRIANGLES, {1, 0, 2, 3}},  {GL_TRIANGLE_STRIP, {3, 3, 2, 1, 0}}, {GL_TRIANGLE_FAN, {0, 3, 2, 1}},
        {GL_QUADS, {0, 3, 2, 1}},      {GL_QUAD_STRIP, {1, 0, 3, 2}},        {GL_POLYGON, {3, 2, 1, 0}},
        {GL_LINE_STRIP, {0, 1, 2, 3}},
    };
    for (const auto& [type, inverted] : cases) {
        TZylPrimitiveArray list(type);
        list.Invert();
        list.AddRange(0, 4);
        list.Invert();
        EXPECT_THAT(list.Indices(), ElementsAreArray(inverted)) << type;
    }
}

TEST(IndexList, KnowsAfterEachChangeWhetherItFits) {
    const std::function<void(TZylPrimitiveArray&)> spoilers[] = {
        [](auto& list) { list.AddIndex(3); },
        [](auto& list) { list.SetIndices(0, -1); },
        [](auto& list) { list.Insert(0, INT_MAX); },
        [](auto& list) { list.Add(list, 1); },
        [](auto& list) { list.EditIndices()[1] = 7; },
        [](auto& list) {
            list.SetIndices(3, 3);
            EXPECT_TRUE(list.Fits(3));
            list.SetCount(4);
        },
    };
    for (const auto& spoil : spoilers) {
        TZylPrimitiveArray list(GL_TRIANGLES);
        list.AddRange(0, 3);
        EXPECT_TRUE(list.Fits(3));
        spoil(list);
        EXPECT_FALSE(list.Fits(3)) << &spoil - spoilers;
    }
    EXPECT_FALSE(TZylPrimitiveArray(GL_POLYGON + 1).Fits(3));
    EXPECT_FALSE(TZylPrimitiveArray(-1).Fits(3));
}

TEST(IndexList, LosesALinkWithItsComponent) {
    TZylPrimitiveArray list(GL_POINTS);
    {
        TZylMaterial material(nullptr);
        list.SetMaterial(&material);
    }
    EXPECT_EQ(list.Material(), nullptr);
}

}  // namespace
}  // namespace korvu
