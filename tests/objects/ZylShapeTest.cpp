#include <climits>

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylTex.h"
#include "host/FormFile.h"
#include "host/Published.h"
#include "objects/ZylGeom.h"
#include "objects/ZylShape.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Stage.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using std::numbers::pi;
using TSettings = std::vector<std::pair<std::string_view, std::string>>;

/// A shape of that class with published properties set, in this order.
std::unique_ptr<TZylPrimitiveObj> Make(std::string_view className, const TSettings& settings = {}) {
    std::unique_ptr<TZylPrimitiveObj> shape(
        static_cast<TZylPrimitiveObj*>(GetRenderClass(className)->Create(nullptr).release()));
    for (const auto& [name, text] : settings)
        std::get<TPublished::TValue>(shape->ClassType().FindMember(name)->Access).Set(*shape, text);
    return shape;
}

std::unique_ptr<TZylPrimitiveObj> Build(std::string_view className, const TSettings& settings = {}) {
    auto shape = Make(className, settings);
    shape->Init();
    EXPECT_EQ(shape->Points().Count(), shape->PointsToBuild());
    return shape;
}

/// The area of the regular polygon in the unit circle.
double PolygonArea(int corners) { return corners * std::sin(2 * pi / corners) / 2; }

/// Between two parallel regular polygons.
double FrustumVolume(int corners, double lower, double upper, double height) {
    return PolygonArea(corners) * height * (lower * lower + lower * upper + upper * upper) / 3;
}

TEST(Shapes, HaveTheirCountsOfPointsAndLists) {
    const std::tuple<const char*, TSettings, int, int> cases[] = {
        {"TZylPoint", {}, 1, 1},
        {"TZylLine", {}, 2, 1},
        {"TZylTriangle", {}, 3, 1},
        {"TZylRectangle", {{"DetailX", "2"}, {"DetailY", "3"}, {"DetailY", "0"}}, 12, 3},
        {"TZylSphere", {}, 121, 11},
        {"TZylSphere", {{"Slices", "0"}, {"Stacks", "1"}}, 6, 2},
        {"TZylSphere", {{"Mode", "smRegular"}}, 138, 34},
        {"TZylSphere", {{"Mode", "smRegular"}, {"Slices", "4"}}, 18, 2},
        {"TZylSphere", {{"Mode", "smRegular"}, {"Stacks", "3"}}, 18, 3},
        {"TZylCylinder", {}, 121, 10},
        {"TZylCylinder", {{"Closed", "true"}}, 363, 30},
        {"TZylCylinder", {{"Closed", "true"}, {"TopRadius", "0"}}, 242, 20},
        {"TZylCylinder", {{"Closed", "true"}, {"TopRadius", "0"}, {"BaseRadius", "0"}}, 121, 10},
        {"TZylDisc", {{"Slices", "-1"}}, 22, 1},
        {"TZylTorus", {{"Stacks", "3"}}, 44, 10},
        {"TZylBox", {{"DetailX", "2"}, {"DetailY", "0"}}, 32, 6},
        {"TZylBox", {{"Faces", "bfTop"}}, 4, 1},
    };
    for (const auto& [name, settings, points, lists] : cases) {
        SCOPED_TRACE(name + testing::PrintToString(settings));
        const auto shape = Build(name, settings);
        EXPECT_EQ(shape->Points().Count(), points);
        EXPECT_EQ(shape->PrimitiveCount(), lists);
    }
}

TEST(Shapes, NumberTheirPointsAsProgramsExpect) {
    struct TCase {
        const char* Name;
        TSettings Settings;
        int Point;
        TZylMathVector Position, Normal, Texture;
        int Flags;
    };
    const double s36 = std::sin(pi / 5), c36 = std::cos(pi / 5), half = std::sqrt(0.5);
    const TSettings regular{{"Mode", "smRegular"}, {"Stacks", "4"}};
    const TSettings closed{{"Closed", "true"}, {"Slices", "4"}, {"Stacks", "2"}};
    const TSettings sector{{"InnerRadius", "0.5"}, {"StartAngle", "450"}, {"SweepAngle", "90"}};
    // The texture is scaled by (2, 4) and shifted by (10, 20).
    const TCase cases[] = {
        {"TZylLine", {{"Length", "3"}}, 1, {0, 0, 3}, {0, 0, 1}, {0, 1, 0}, 0},
        {"TZylTriangle", {}, 0, {0, 0, 0}, {0, 1, 0}, {11, 24, 0}, 0},
        {"TZylTriangle", {{"Height", "2"}}, 1, {-0.5, 0, 2}, {0, 1, 0}, {10, 20, 0}, 0},
        {"TZylRectangle", {{"Width", "2"}, {"DetailX", "2"}}, 2, {1, 0, 1}, {0, 1, 0}, {12, 20, 0}, 0},
        {"TZylSphere", {{"Radius", "2"}}, 0, {0, 0, 2}, {0, 0, 1}, {-8, -16, 0}, 3},
        {"TZylSphere", {{"Radius", "-2"}}, 5, {s36, c36, 0}, {s36, c36, 0}, {-8, -18, 0}, 3},
        {"TZylSphere", {}, 49, {0, -1, 0}, {0, -1, 0}, {-8.8, -18, 0}, 0},
        {"TZylSphere", regular, 5, {0, -half, half}, {0, -half, half}, {-8.5, -17, 0}, 0},
        {"TZylSphere", regular, 23, {0, half, -half}, {0, half, -half}, {-9.5, -19, 0}, 0},
        {"TZylSphere", regular, 11, {0, -1, 0}, {0, -1, 0}, {-8.5, -18, 0}, 3},
        {"TZylCylinder", {}, 0, {s36, c36, 1}, {s36, c36, 0}, {-8.2, -16, 0}, 3},
        {"TZylCylinder", {{"Height", "0"}}, 1, {s36, c36, 0}, {s36, c36, 0}, {-8.2, -16.4, 0}, 3},
        {"TZylCylinder", {{"TopRadius", "0"}}, 54, {0, -1, 0}, {0, -half, half}, {-9, -20, 0}, 2},
        {"TZylCylinder", closed, 20, {-1, 0, 0}, {0, 0, -1}, {10, 22, 0}, 2},
        {"TZylCylinder", closed, 33, {0, 0, 1}, {0, 0, 1}, {11, 22, 0}, 3},
        {"TZylDisc", {{"OuterRadius", "2"}, {"OuterRadius", "0"}}, 10, {0, 2, 0}, {0, 0, 1}, {11, 24, 0}, 3},
        {"TZylDisc", sector, 110, {0, -0.5, 0}, {0, 0, 1}, {11, 21, 0}, 0},
        {"TZylTorus", {}, 5, {0.8, 0, 0}, {-1, 0, 0}, {10, 22, 0}, 3},
        {"TZylTorus", {{"Slices", "4"}, {"Stacks", "4"}}, 6, {0, 1, 0.2}, {0, 0, 1}, {10.5, 21, 0}, 0},
        {"TZylBox", {{"Depth", "3"}}, 1, {-0.5, 1, 3}, {0, 0, 1}, {10, 24, 0}, 2},
        {"TZylBox", {{"Depth", "3"}}, 14, {0.5, 0, 3}, {1, 0, 0}, {12, 20, 0}, 2},
        {"TZylBox", {{"DetailX", "2"}, {"DetailY", "2"}}, 4, {0, 0.5, 1}, {0, 0, 1}, {11, 22, 0}, 0},
    };
    for (const TCase& expected : cases) {
        SCOPED_TRACE(expected.Name + testing::PrintToString(expected.Settings) + std::to_string(expected.Point));
        const auto shape = Make(expected.Name, expected.Settings);
        shape->TextureFlags().SetScaleX(2);
        shape->TextureFlags().SetScaleY(4);
        shape->TextureFlags().SetShiftX(10);
        shape->TextureFlags().SetShiftY(20);
        shape->Init();
        EXPECT_THAT(shape->Points().GetVector(expected.Point, daVertex), IsAt(expected.Position));
        EXPECT_THAT(shape->Points().GetVector(expected.Point, daNormal), IsAt(expected.Normal));
        EXPECT_THAT(shape->Points().GetVector(expected.Point, daTexture), IsAt(expected.Texture));
        EXPECT_EQ(shape->Points().Flags()[expected.Point], expected.Flags);
    }
}

TEST(Shapes, OrderTheirIndicesAsProgramsExpect) {
    const TSettings small{{"Slices", "2"}, {"Stacks", "2"}, {"Closed", "true"}};
    const std::tuple<const char*, TSettings, int, int, iArray> cases[] = {
        {"TZylRectangle", {{"DetailX", "2"}}, 0, GL_QUAD_STRIP, {3, 0, 4, 1, 5, 2}},
        {"TZylSphere", {{"Slices", "1"}, {"Stacks", "3"}}, 0, GL_TRIANGLES, {1, 0, 5, 7, 2, 6}},
        {"TZylSphere", {{"Slices", "2"}, {"Stacks", "3"}}, 2, GL_QUAD_STRIP, {5, 9, 6, 10}},
        {"TZylSphere", {{"Mode", "smRegular"}}, 2, GL_TRIANGLE_STRIP, {11, 5, 12, 6, 13}},
        {"TZylSphere", {{"Mode", "smRegular"}}, 17, GL_TRIANGLES, {73, 69, 74, 74, 70, 75, 75, 71, 76, 76, 72, 77}},
        {"TZylSphere",
         {{"Mode", "smRegular"}, {"Stacks", "3"}},
         2,
         GL_TRIANGLE_STRIP,
         {17, 4, 16, 5, 15, 6, 14, 7, 13, 8}},
        {"TZylCylinder", small, 2, GL_QUAD_STRIP, {12, 9, 13, 10, 14, 11}},
        {"TZylCylinder", small, 5, GL_QUAD_STRIP, {21, 24, 22, 25, 23, 26}},
        {"TZylTorus", {{"Stacks", "2"}}, 1, GL_TRIANGLE_STRIP, {3, 6, 4, 7, 5, 8}},
        {"TZylBox", {}, 1, GL_QUAD_STRIP, {5, 4, 7, 6}},
        {"TZylBox", {}, 4, GL_QUAD_STRIP, {16, 17, 18, 19}},
    };
    for (const auto& [name, settings, list, type, indices] : cases) {
        SCOPED_TRACE(name + testing::PrintToString(settings));
        const auto shape = Build(name, settings);
        ASSERT_EQ(IndicesOf(*shape, list), indices);
        EXPECT_EQ(shape->GetPrimitive(list)->Type(), type);
    }
}

TEST(Shapes, SettersKeepTheirRangesAndMarkTheMesh) {
    TZylSphere sphere(nullptr);
    sphere.SetMode(smRegular);
    EXPECT_EQ(sphere.Slices(), 20);
    sphere.SetSlices(5);
    EXPECT_EQ(std::pair(sphere.Slices(), sphere.Stacks()), std::pair(8, 4));

    TZylDisc disc(nullptr);
    for (const auto& [given, kept] : {std::pair(370, 10), {360, 0}, {-10, 350}, {-360, 360}}) {
        disc.SetStartAngle(given);
        EXPECT_EQ(disc.StartAngle(), kept);
    }
    disc.Init();
    disc.SetInnerRadius(-1);
    EXPECT_FALSE(disc.Inited());

    TZylBox box(nullptr);
    box.Init();
    box.SetDetail(1, 0);
    box.SetDetail(3, 2);
    EXPECT_TRUE(box.Inited());
}

TEST(Shapes, RefuseCountsBeyondTheLimitBeforeBuilding) {
    const std::string most = std::to_string(INT_MAX);
    const std::pair<const char*, TSettings> cases[] = {
        {"TZylRectangle", {{"DetailX", "65535"}, {"DetailY", "65535"}}},
        {"TZylSphere", {{"Slices", most}}},
        {"TZylSphere", {{"Mode", "smRegular"}, {"Slices", most}}},
        {"TZylSphere", {{"Stacks", most}, {"Mode", "smRegular"}}},
        {"TZylCylinder", {{"Slices", "3000"}, {"Stacks", "3000"}, {"Closed", "true"}}},
        {"TZylDisc", {{"Slices", most}, {"Stacks", most}}},
        {"TZylTorus", {{"Stacks", most}}},
        {"TZylBox", {{"DetailX", "2000"}, {"DetailY", "2000"}, {"DetailZ", "2000"}}},
    };
    for (const auto& [name, settings] : cases) {
        const auto shape = Make(name, settings);
        EXPECT_THROW(shape->Init(), EMeshTooLarge) << name;
        EXPECT_EQ(shape->Points().Size(), 0);
    }
}

TEST(Shapes, AssignCopiesEveryParameterOfTheSameClass) {
    const std::pair<const char*, TSettings> cases[] = {
        {"TZylLine", {{"Length", "2"}}},
        {"TZylTriangle", {{"Base", "2"}, {"Height", "3"}}},
        {"TZylRectangle", {{"Width", "2"}, {"Height", "3"}, {"DetailX", "4"}, {"DetailY", "5"}}},
        {"TZylSphere", {{"Mode", "smRegular"}, {"Stacks", "5"}, {"Slices", "8"}, {"Radius", "2"}}},
        {"TZylCylinder",
         {{"BaseRadius", "2"},
          {"TopRadius", "3"},
          {"Height", "4"},
          {"Closed", "true"},
          {"Slices", "5"},
          {"Stacks", "6"}}},
        {"TZylDisc",
         {{"OuterRadius", "3"},
          {"InnerRadius", "2"},
          {"StartAngle", "4"},
          {"SweepAngle", "5"},
          {"Slices", "6"},
          {"Stacks", "7"}}},
        {"TZylTorus", {{"Radius", "3"}, {"Thickness", "2"}, {"Slices", "4"}, {"Stacks", "5"}}},
        {"TZylBox",
         {{"Width", "2"}, {"Height", "3"}, {"Depth", "4"}, {"Faces", "bfTop"}, {"DetailX", "5"}, {"DetailZ", "6"}}},
    };
    for (const auto& [name, settings] : cases) {
        const auto source = Build(name, settings), copy = Make(name);
        copy->Assign(source.get());
        EXPECT_TRUE(copy->Inited());
        EXPECT_EQ(WriteForm(*copy), WriteForm(*source));
    }
}

class RoundShapes : public testing::TestWithParam<std::tuple<int, int>> {
protected:
    std::unique_ptr<TZylPrimitiveObj> BuildRound(std::string_view className, TSettings settings) const {
        settings.insert(settings.end(), {{"Slices", std::to_string(slices)}, {"Stacks", std::to_string(stacks)}});
        auto shape = Build(className, settings);
        EXPECT_TRUE(NormalsFollowWinding(*shape));
        return shape;
    }

    const int slices = std::get<0>(GetParam()), stacks = std::get<1>(GetParam());
};
INSTANTIATE_TEST_SUITE_P(Counts, RoundShapes, testing::Combine(testing::Values(3, 8, 25), testing::Values(3, 4, 17)));

TEST_P(RoundShapes, AreSolidsOfTheirVolume) {
    double sphere = 0;
    for (int row = 0; row < stacks; ++row) {
        const double upper = pi * row / stacks, lower = pi * (row + 1) / stacks;
        sphere += FrustumVolume(slices, std::sin(lower), std::sin(upper), std::cos(upper) - std::cos(lower));
    }
    EXPECT_TRUE(IsSolid(*BuildRound("TZylSphere", {{"Radius", "2"}}), 8 * sphere));

    for (const auto& [base, top] : {std::pair(1, 1), {2, 1}, {2, 0}, {0, 2}}) {
        const TSettings cone{{"Closed", "true"},
                             {"Height", "3"},
                             {"BaseRadius", std::to_string(base)},
                             {"TopRadius", std::to_string(top)}};
        EXPECT_TRUE(IsSolid(*BuildRound("TZylCylinder", cone), FrustumVolume(slices, base, top, 3)));
    }

    // The tube's section times the way of its centre, as for a true ring.
    EXPECT_TRUE(IsSolid(*BuildRound("TZylTorus", {{"Radius", "3"}, {"Thickness", "0.5"}}),
                        PolygonArea(stacks) * 0.25 * 2 * PolygonArea(slices) * 3));
}

TEST_P(RoundShapes, ExtrudeToSolids) {
    for (const bool loops : {false, true}) {
        for (const double inner : {0.0, 0.5}) {
            const auto ring = BuildRound("TZylDisc", {{"InnerRadius", FloatToStr(inner)}});
            ring->Extrude(2, 3, loops);
            EXPECT_TRUE(IsSolid(*ring, 2 * PolygonArea(slices) * (1 - inner * inner))) << loops << inner;

            const auto sector = BuildRound("TZylDisc", {{"InnerRadius", FloatToStr(inner)}, {"SweepAngle", "90"}});
            sector->ExtrudeByVec({1, 0, -2}, 1, loops);
            EXPECT_TRUE(IsSolid(*sector, 2 * PolygonArea(4 * slices) / 4 * (1 - inner * inner))) << loops << inner;
        }
        const auto pipe = BuildRound("TZylCylinder", {});
        pipe->Extrude(0.5, 2, loops);
        EXPECT_TRUE(IsSolid(*pipe, PolygonArea(slices) * (1.5 * 1.5 - 1))) << loops;
    }
}

TEST_P(RoundShapes, StayClosedUnderARelief) {
    TBitmap hills;
    hills.SetPixels(3, 2, {clWhite, clGray, clBlack, clNavy, clSilver, clWhite});
    for (const auto& shape : {BuildRound("TZylSphere", {}), BuildRound("TZylSphere", {{"Mode", "smRegular"}}),
                              BuildRound("TZylCylinder", {{"Closed", "true"}}), BuildRound("TZylTorus", {})}) {
        const double volume = EnclosedVolume(*shape);
        shape->SetReliefBitmap(hills, 0.1F, 1.3F, 0.9F);
        EXPECT_TRUE(IsClosed(*shape)) << shape->ClassName();
        EXPECT_GT(EnclosedVolume(*shape), 1.01 * volume) << shape->ClassName();
    }
}

TEST(Shapes, RegularSpheresApproachTheBall) {
    // Two stacks give the octahedron. The deficit then shrinks with the square of their number.
    EXPECT_TRUE(IsSolid(*Build("TZylSphere", {{"Mode", "smRegular"}, {"Stacks", "2"}}), 4.0 / 3));
    for (const int stacks : {3, 4, 5, 10, 11, 60}) {
        const auto sphere = Build("TZylSphere", {{"Mode", "smRegular"}, {"Stacks", std::to_string(stacks)}});
        EXPECT_TRUE(IsSolid(*sphere, 4 * pi / 3, 6.0 / (stacks * stacks))) << stacks;
        EXPECT_TRUE(NormalsFollowWinding(*sphere)) << stacks;
    }
}

TEST(Shapes, FlatOnesAndBoxesAreOrBecomeSolids) {
    for (const std::string detail : {"1", "3"}) {
        const auto box =
            Build("TZylBox", {{"Width", "2"}, {"Height", "3"}, {"Depth", "4"}, {"DetailX", detail}, {"DetailZ", "2"}});
        EXPECT_TRUE(IsSolid(*box, 24));
        EXPECT_TRUE(NormalsFollowWinding(*box));
        box->SetReliefBitmap(TBitmap(1, 1), 0.1F, 1, 1);
        EXPECT_TRUE(IsClosed(*box));

        // Mitred at the edges and corners, open at the top.
        const auto tray = Build("TZylBox", {{"Faces", "bfFront,bfLeft,bfRight,bfBack,bfBottom"}, {"DetailY", detail}});
        tray->Extrude(0.5, 1, detail == "1");
        EXPECT_TRUE(IsSolid(*tray, 2 * 2 * 1.5 - 1));

        const auto slab = Build("TZylRectangle", {{"Width", "2"}, {"DetailX", detail}, {"DetailY", "2"}});
        slab->Extrude(-3, 2, detail == "1");
        EXPECT_TRUE(IsSolid(*slab, 6));
    }
    const auto prism = Build("TZylTriangle");
    prism->Extrude(2, 1, false);
    EXPECT_TRUE(IsSolid(*prism, 1));
}

TEST(Shapes, PickingGivesTheListUnderThePoint) {
    TStage stage;
    auto& disc = stage.Make<TZylDisc>();
    disc.SetSlices(4);
    auto& box = stage.Make<TZylBox>();
    box.SetDetailY(2);
    box.Transformation().Scale().SetValues(0.4F, 0.6F, 0.5F);
    stage.SetScene({&disc, &box});
    stage.Open();

    const std::tuple<int, int, TObject*, int> cases[] = {
        {70, 40, &disc, 0}, {65, 65, &disc, 1}, {35, 65, &disc, 2},    {30, 40, &disc, 3},
        {50, 43, &box, 0},  {50, 27, &box, 1},  {90, 10, nullptr, -2},
    };
    for (const auto& [x, y, object, list] : cases) {
        TObject* found = nullptr;
        EXPECT_EQ(stage.View.GetObj(x, y, found), list) << x << ", " << y;
        EXPECT_EQ(found, object);
    }
}

TEST(Shapes, ShowTheirOutsideLitAndTextured) {
    for (const auto* name :
         {"TZylTriangle", "TZylRectangle", "TZylSphere", "TZylCylinder", "TZylDisc", "TZylTorus", "TZylBox"}) {
        TStage stage;
        stage.Camera.LookAt({1, 2, 2}, ZEROVEC, 0);
        auto& light = stage.Make<TZylLight>();
        light.Transformation().Translation().SetValues(10, 20, 20);
        auto& frontOnly = stage.Make<TZylAttributes>();
        frontOnly.SetLighting(true);
        frontOnly.SetCullFace(cfBack);
        auto& texture = stage.Make<TZylTexture>();
        texture.Bitmap().SetPixels(2, 2, {clRed, clLime, clLime, clRed});
        const auto shape = Make(name, {{"Textured", "true"}});
        shape->SetTexture(&texture);
        stage.SetScene({&light, &frontOnly, shape.get()});

        // Ambient light alone would give 10.
        const TShot shot = stage.Shot();
        EXPECT_GT(std::ranges::count_if(shot.Pixels, [](TColor c) { return GetRValue(c) > 80 && c >> 8 == 0; }), 100)
            << name;
        EXPECT_GT(std::ranges::count_if(shot.Pixels, [](TColor c) { return GetGValue(c) > 80 && GetRValue(c) == 0; }),
                  100)
            << name;
    }
}

}  // namespace
}  // namespace korvu
