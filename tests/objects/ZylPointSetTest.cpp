#include <random>

#include "host/Files.h"
#include "host/FormFile.h"
#include "objects/ZylHeightGrid.h"
#include "objects/ZylPointSet.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using testing::ElementsAre;

template <class Number>
std::string Bytes(std::initializer_list<Number> numbers) {
    return {reinterpret_cast<const char*>(numbers.begin()), numbers.size() * sizeof(Number)};
}

std::string Header(std::initializer_list<int> box, int count, const std::string& type, int version = 1) {
    return "PGRD" + Bytes({0, 48, version}) + Bytes(box) + Bytes({count}) + type;
}

class PointSet : public testing::Test {
protected:
    bool Load(const std::string& bytes) {
        ReplaceFile("data.int", bytes);
        return set.LoadfromFile("data.int");
    }
    std::vector<TZylMathVector> Positions() const {
        return {set.Points().Positions().begin(), set.Points().Positions().end()};
    }

    TScratchFolder folder;
    TZylPointSet set{nullptr};
};

TEST_F(PointSet, AGridOfHeightsBecomesStripsAtOnce) {
    const int heights[] = {10, 20, 30, 40, 50, 110};
    set.SetIntArray(heights, 3, 2, mdOnlyZ);
    EXPECT_TRUE(set.Inited());
    EXPECT_EQ(set.GridSizeX(), 3);
    EXPECT_THAT(IndicesOf(set, 0), ElementsAre(0, 3, 1, 4, 2, 5));
    EXPECT_THAT(set.GetData1d(4), IsAt({0.5, 1, 0.04}));
    EXPECT_EQ(set.GetData2d(2, 0), set.GetData1d(4));
    EXPECT_EQ(set.GetData2d(1 << 30, 1 << 30), ZEROVEC);

    set.Points().SetCount(5);
    set.SetMode(mdArray);
    EXPECT_THAT(IndicesOf(set, 0), ElementsAre(0, 3, 1, 4, 2));

    set.SetIntArray(heights, 6, 1, mdOnlyZ);
    EXPECT_EQ(set.GetPrimitive(0)->Type(), GL_LINE_STRIP);
    EXPECT_THAT(set.GetData1d(5), IsAt({1, 0, 0.1}));
    EXPECT_THAT(set.Points().TexCoords()[5], IsAt({1, 0, 0}));

    set.SetIntArray(heights, 0, 1, mdOnlyZ);
    EXPECT_THROW(set.SetIntArray(heights, 3, 1, mdArray), EListError);
    EXPECT_EQ(set.Points().Count(), 6);
}

TEST_F(PointSet, ScaleModes) {
    const double corners[] = {5e9, 10, 10, 5e9 + 100, 60, 30};
    const std::pair<TZylScaleMode, TZylMathVector> cases[] = {
        {smNoScale, {5e9 + 100, 60, 30}}, {smProportional, {0.5, 0.25, 0.1}}, {smEqualize, {1, 1, 0.1}}};
    for (const auto& [mode, farCorner] : cases) {
        set.SetScaleMode(mode);
        set.SetArray(corners, 2, 1, mdPoints);
        EXPECT_THAT(set.GetData1d(1), IsAt(farCorner));
    }
}

TEST(PointSetForm, TakesOnlyTheScaleDimsAboveZero) {
    TComponent form(nullptr);
    ReadForm(form, TComponent::Class(),
             R"(<TComponent><TZylPointSet Name="Data" ScaleDims.X="0" ScaleDims.Y="-2" ScaleDims.Z="3"/></TComponent>)",
             "data.xml");
    EXPECT_THAT(dynamic_cast<TZylPointSet&>(*form.FindComponent("Data")).ScaleDims().AsMathVector(), IsAt({1, 1, 3}));
}

TEST_F(PointSet, ScatteredPointsAreGriddedOrTriangulated) {
    const double points[] = {0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0.9, 0.9, 0.5};
    set.SetScaleMode(smEqualize);
    set.SetArray(points, 5, 1, mdPoints);
    set.CalcTriangulation();
    EXPECT_EQ(Triangles(set).size(), 4U);
    EXPECT_GT(set.Points().Normals()[4].z, 0.9);

    set.SetGridSizeX(3);
    set.SetGridSizeY(4);
    set.SetInterpolate(false);
    set.SetMode(mdOnlyZ);
    EXPECT_EQ(set.Mode(), mdOnlyZ);
    EXPECT_EQ(set.PrimitiveCount(), 3);
    EXPECT_THAT(set.GetData1d(11), IsAt({2.9 / 3, 2.9 / 3, 0.075}));
    EXPECT_THAT(set.GetData1d(4), IsAt({0.5, 1.0 / 3, -1}));
    EXPECT_THAT(set.Points().TexCoords()[4], IsAt({0.5, 1.0 / 3, 0}));

    set.SetGridSizeX(100'000);
    set.SetGridSizeY(100'000);
    EXPECT_THROW(set.CalcGrid(), EMeshTooLarge);
    set.SetGridSizeX(0);
    set.SetGridSizeY(1);
    set.CalcGrid();
    EXPECT_THAT(Positions(), ElementsAre(IsAt({5.96667 / 13, 5.96667 / 13, -7.725 / 12})));
}

/// The height of an empty cell, found the slow way: by sorting every point into one of the four sides.
double SearchedHeight(std::span<const TZylMathVector> points, int column, int row) {
    struct TSide {
        int Distance = 1000, Count = 0;
        double Heights = 0;
    } sides[4];
    for (const TZylMathVector& point : points) {
        const int dx = static_cast<int>(point.x) - column, dy = static_cast<int>(point.y) - row;
        const int d = std::max(std::abs(dx), std::abs(dy));
        TSide& side = sides[dx == -d && dy > -d ? 0 : dx == d && dy < d ? 1 : dy == -d ? 2 : 3];
        if (d < side.Distance) side = {d};
        if (d == side.Distance) ++side.Count, side.Heights += point.z;
    }
    double heights = 0, weights = 0;
    for (const TSide& side : sides)
        if (side.Count > 0) heights += side.Heights / side.Count / side.Distance, weights += 1.0 / side.Distance;
    return heights / weights;
}

TEST(HeightGrid, EmptyCellsTakeTheNearestHeightsOnFourSides) {
    std::mt19937 random(1);
    for (int round = 0; round < 200; ++round) {
        const int columns = 1 + random() % 14, rows = 1 + random() % 14;
        std::vector<TZylMathVector> points(1 + random() % 20);
        std::vector<bool> filled(columns * rows);
        for (TZylMathVector& point : points) {
            const int cell = random() % filled.size();
            point = ToVec(cell % columns + 0.5, cell / columns + 0.5, random() % 100);
            filled[cell] = true;
        }
        const auto nodes = Resample(points, {ZEROVEC, ToVec(columns, rows, 0), columns, rows}, true);
        for (int cell = 0; cell < columns * rows; ++cell) {
            if (filled[cell]) continue;
            ASSERT_NEAR(nodes[cell].z, SearchedHeight(points, cell % columns, cell / columns), 1e-9);
        }
    }
}

TEST_F(PointSet, AFileHasExactBytesAndReadsBack) {
    const double points[] = {0, 0, 0, 4, 0, 0, 0, 2, 1, 4, 2, 2};
    set.SetScaleMode(smEqualize);
    set.ScaleDims().SetZ(1);
    set.SetArray(points, 2, 2, mdPoints);
    set.SavetoFile("saved.int");
    EXPECT_EQ(ReadFile("saved.int"),
              Header({0, 100, 0, 100, 0, 10}, 4, "DBL8") + Bytes<double>({0, 0, 0, 1, 0, 0, 0, 1, 0.5, 1, 1, 1}));

    set.Init();
    set.SavetoFile("empty.int");
    EXPECT_EQ(ReadFile("empty.int"), Header({0, 100, 0, 100, 0, 10}, 0, "DBL8"));

    ASSERT_TRUE(set.LoadfromFile("saved.int"));
    EXPECT_THAT(Positions(), ElementsAre(IsAt({0, 0, 0}), IsAt({1, 0, 0}), IsAt({0, 1, 0.5}), IsAt({1, 1, 1})));
    EXPECT_THAT(IndicesOf(set, 0), ElementsAre(0, 1, 2, 3));
}

TEST_F(PointSet, AFileCarriesTheBoxThatTheDataWereScaledBy) {
    const double corners[] = {1, 2, 3, 101, 52, 23};
    const struct {
        TZylScaleMode Scale;
        TZylPSetMode Mode;
        std::initializer_list<int> Box;
    } cases[] = {{smNoScale, mdPoints, {100, 10000, 200, 5000, 300, 2000}},
                 {smProportional, mdPoints, {0, 50, 0, 25, 0, 10}},
                 {smEqualize, mdPoints, {0, 100, 0, 100, 0, 10}},
                 {smProportional, mdOnlyZ, {0, 100, 0, 100, 100, 10000}}};
    for (const auto& [scale, mode, box] : cases) {
        set.SetScaleMode(scale);
        set.SetArray(corners, 2, mode == mdOnlyZ ? 3 : 1, mode);
        set.SavetoFile("box.int");
        EXPECT_EQ(ReadFile("box.int").substr(0, 48), Header(box, mode == mdOnlyZ ? 6 : 2, "DBL8"));
    }
}

TEST_F(PointSet, AFileIsScaledByItsOwnBox) {
    const struct {
        TZylScaleMode Mode;
        int Side, Height;
        TZylMathVector Expected;
    } cases[] = {{smEqualize, 100, 50, {0.5, 0.5, 1}},
                 {smProportional, 100, 50, {0.5, 0.5, 0.5}},
                 {smNoScale, 100, 50, {150, 250, 50}},
                 {smEqualize, 0, 0, {50, 50, 50}},
                 {smProportional, 0, 0, {50, 50, 50}}};
    for (const auto& [mode, side, height, expected] : cases) {
        const std::string file = Header({100, side, 200, side, 0, height}, 1, "INT4") + Bytes({150, 250, 500});
        set.SetScaleMode(mode);
        set.SetMode(mdPoints);
        ASSERT_TRUE(Load(file));
        EXPECT_THAT(Positions(), ElementsAre(IsAt(expected)));

        set.SetMode(mdOnlyZ);
        ASSERT_TRUE(Load(file));
        EXPECT_EQ(set.Mode(), mdArray);
        ASSERT_EQ(set.Points().Count(), 100);
        for (const auto& [x, y, z] : Positions()) ASSERT_THAT(ToVec(0 * x, 0 * y, z), IsAt({0, 0, expected.z}));
    }
}

TEST_F(PointSet, AnUnsoundFileChangesNothing) {
    const double point[] = {1, 2, 3};
    set.SetScaleMode(smNoScale);
    set.SetArray(point, 1, 1, mdPoints);
    set.SavetoFile("before.int");

    const std::initializer_list<int> box = {1, 2, 3, 4, 5, 6};
    const std::string record = Bytes({7, 8, 9}), sound = Header(box, 1, "INT4") + record;
    for (const std::string& file :
         {sound.substr(0, 47), sound.substr(0, 59), "X" + sound.substr(1), Header(box, 1, "INT4", 2) + record,
          Header(box, -1, "INT4") + record, Header(box, 0x7FFFFFFF, "INT4") + record, Header(box, 1, "DBL8") + record,
          Header(box, 1, "FLT4") + record})
        EXPECT_FALSE(Load(file));
    EXPECT_THROW(set.LoadfromFile("missing.int"), EFileError);

    set.SavetoFile("after.int");
    EXPECT_EQ(ReadFile("after.int"), ReadFile("before.int"));
    EXPECT_TRUE(Load(sound));
}

}  // namespace
}  // namespace korvu
