#include "core/ZylLight.h"
#include "core/ZylTex.h"
#include "exchange/Zyl3DS.h"
#include "tests/exchange/Imported.h"

namespace korvu {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const std::vector<float> kSquare{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

std::string Triangle(const std::string& name, const std::string& material) {
    return Object3DS(name, Mesh3DS(kSquare, {0, 1, 2}, Group3DS(material, {0})));
}
std::string Percent(int id, int percent) { return Chunk(id, Chunk(0x0030, Words({percent}))); }
std::string Map(const std::string& name, const std::string& parts = {}) {
    return Chunk(0xA200, Chunk(0xA300, Terminated(name)) + parts);
}
std::string Light(const std::string& name, const std::string& parts = {}) {
    return Object3DS(name, Chunk(0x4600, Floats({0, 0, 5}) + parts));
}
std::string CameraObject() {
    return Object3DS("Eye", Chunk(0x4700, Floats({0, -9, 0, 0, 0, 0, 0, 35}) + Chunk(0x4720, Floats({2, 500}))));
}
/// 200 by 100 pixels, ten to a unit, about the file's point (1, 2, 3).
std::string Viewport(int type, int id = 0x7012, float zoom = 10) {
    return Chunk(id,
                 Words({0, 0, 0, 0, 200, 100, type}) + Floats({zoom, 1, 2, 3, 1, 0.5F}) + "Eye" + std::string(9, 0));
}
std::string Layout(int top, const std::string& viewports) {
    return Chunk(0x7001, Words({0, top, 0, 0, 0, 0, 0}) + viewports);
}
/// A little of everything.
std::string WholeModel() {
    return Model3DS(Material3DS("A", Percent(0xA050, 50) + Chunk(0xA020, Chunk(0x0011, "abc")) + Map("x.bmp")) +
                    Triangle("First", "A") + Light("Sun", Chunk(0x4610, Floats({1, 1, 1, 0, 0}))) + CameraObject() +
                    Object3DS("Second", Mesh3DS(kSquare, {0, 1, 2, 0, 2, 3}, Group3DS("A", {1}) + Smoothing3DS({1, 2}),
                                                TexCoords3DS({0, 0, 1, 0, 1, 1, 0, 1}))) +
                    Layout(0, Viewport(7)));
}

class Import3DS : public TImportTest<TZyl3DS> {
protected:
    TZylMathVector Eye() const { return camera.Transformation().Translation().AsMathVector(); }
    template <class T>
    T& Item(int index = 0) {
        return dynamic_cast<T&>(*importer.Objects(T::Class()).at(index));
    }

    TZylPerspectiveCamera camera{nullptr};
};

TEST_F(Import3DS, SortsFacesByMaterialAndReportsWhatItDoes) {
    const std::string groups = Group3DS("red", {1, 99}) + Group3DS("Lost", {2}) + Group3DS("Red", {3});
    Load(Model3DS(Object3DS("Plate", Mesh3DS(kSquare, {0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3, 0, 1, 4}, groups,
                                             TexCoords3DS({0, 0, 0.5F, 0.25F, 0, 0, 0, 0, 9, 9}))) +
                  Material3DS("Red")));

    EXPECT_EQ(ListsOf(Mesh()), (TLists{{GL_TRIANGLES, {0, 2, 3, 0, 1, 3}}, {GL_TRIANGLES, {0, 1, 2, 1, 2, 3}}}));
    EXPECT_EQ(Mesh().GetPrimitive(0)->Material(), &Item<TZylMaterial>());
    EXPECT_EQ(Mesh().GetPrimitive(1)->Material(), nullptr);
    EXPECT_FALSE(Mesh().GetPrimitive(1)->Textured());
    EXPECT_EQ(Mesh().Points().GetVector(2), ToVec(1, 0, -1));
    EXPECT_EQ(Mesh().Points().GetVector(2, daNormal), ToVec(0, 1, 0));
    EXPECT_EQ(Mesh().Points().GetVector(1, daTexture), ToVec(0.5, 0.25, 0));
    EXPECT_EQ(Mesh().Owner(), &node);
    EXPECT_THAT(
        importer.Messages(),
        ElementsAre("     Loading file \"model\"", "      Material Red loaded.", "     Materials loaded: 1 data set[s]",
                    "      Object Plate: Loading triangle mesh...",
                    " Error: Object Plate: 1 face[s] with invalid point indices skipped.",
                    " Error: 3DS-Material Lost not found.", "     Objects loaded: 1 objects, 4 points, 4 triangles",
                    "     Viewports loaded.", "     File \"model\" loaded successfully"));
}

TEST_F(Import3DS, MaterialsStartFromTheTemplates) {
    TZylMaterial model(nullptr);
    model.SetObjectName("Template");
    model.ColorEmission().SetColor(clNavy);
    TZylAttributes lit(nullptr);
    lit.SetLighting(true);
    importer.SetMaterial(&model);
    importer.SetAttributes(&lit);
    Load(Model3DS(Material3DS("M", Chunk(0xA010, Chunk(0x0012, "\1\2\3") + Chunk(0x0011, "xyz")) +
                                       Chunk(0xA020, Chunk(0x0010, Floats({0.5F, 7, -1}))) + Percent(0xA040, 50) +
                                       Chunk(0xA050, Chunk(0x0031, Floats({0.25F}))) + Chunk(0xA085))));

    auto& material = Item<TZylMaterial>();
    EXPECT_EQ(material.ObjectName(), "");
    EXPECT_EQ(material.Node(), node.GetAnchor());
    EXPECT_EQ(material.ColorAmbient().Color(), RGB(1, 2, 3));
    EXPECT_EQ(material.ColorDiffuse().Color(), RGB(128, 255, 0));
    EXPECT_EQ(material.ColorDiffuse().Alpha(), 0.75F);
    EXPECT_EQ(material.ColorEmission().GetParams(), ColorParams(clNavy));
    EXPECT_EQ(material.Shininess(), 64);
    EXPECT_TRUE(Item<TZylAttributes>().Lighting());
    EXPECT_EQ(Item<TZylAttributes>().Transparency(), tmAlpha);
    EXPECT_EQ(Item<TZylAttributes>().PolygonMode(), pmLine);
}

TEST_F(Import3DS, TheShininessChunksDecideTheHighlight) {
    const std::string white = Chunk(0xA030, Chunk(0x0011, "\xFF\xFF\xFF"));
    const std::pair<std::string, TColor> cases[] = {
        {white, clBlack},
        {white + Percent(0xA040, 50), clWhite},
        {Percent(0xA040, 0) + white, clWhite},
        {white + Chunk(0xA041, Chunk(0x0099, Words({50}))), clWhite},
        {white + Percent(0xA041, 0), clBlack},
        {Percent(0xA041, 50) + white, RGB(128, 128, 128)},
        {white + Chunk(0xA041, Chunk(0x0031, Floats({0.25F}))), RGB(64, 64, 64)},
        {Chunk(0xA030, Chunk(0x0011, "\x10\x80\xFF")) + Percent(0xA041, 200), RGB(32, 255, 255)},
    };
    for (const auto& [parts, specular] : cases) {
        Load(Model3DS(Material3DS("Plastic", parts)));
        EXPECT_EQ(Item<TZylMaterial>().ColorSpecular().Color(), specular);
    }
}

TEST_F(Import3DS, FindsMapsInAnyLetterCaseAndReportsTheRest) {
    TBitmap(2, 2).SaveToFile("wood.bmp");
    TBitmap(2, 2).SaveToFile("photo.png");
    ReplaceFile("torn.jpg", "no picture");
    importer.OnLoadTexture = [](const std::string& name, TBitmap& picture) {
        if (name == "own.tga") picture.SetSize(4, 4);
    };
    const std::string missing = " not found.", unread = " is of a type that is not read.";
    const struct {
        std::string Map, Name;
        int Width;
        std::string Report;
    } cases[] = {{"WOOD.BMP", "WOOD", 2, ""},        {"Wood.gif", "Wood", 2, ""}, {"wood.jpg", "wood", 0, missing},
                 {"TORN.JPG", "TORN", 0, missing},   {"own.tga", "own", 4, ""},   {"PHOTO.PNG", "PHOTO", 0, unread},
                 {"photo.tga", "photo", 0, missing}, {"a", "a", 0, missing},      {"", "", 0, missing}};
    for (const auto& [map, name, width, report] : cases) {
        SCOPED_TRACE(map);
        Load(Model3DS(Material3DS("M", Map(map)) + Triangle("T", "M")));
        EXPECT_EQ(Item<TZylTexture>().ObjectName(), name);
        EXPECT_EQ(Item<TZylTexture>().Bitmap().Width(), width);
        EXPECT_EQ(Said(" Error: Texture " + map + report), !report.empty());
        EXPECT_EQ(Mesh().GetPrimitive(0)->Texture(), &Item<TZylTexture>());
    }

    Load(Model3DS(Material3DS("M", Map("wood.bmp", Chunk(0xA354, Floats({2})) + Chunk(0xA358, Floats({0.25F})) +
                                                       Chunk(0xA35C, Floats({std::numbers::pi_v<float>}))))));
    const TZylTransformation& placement = Item<TZylTexture>().Transformation();
    EXPECT_EQ(placement.Scale().AsMathVector(), ToVec(2, 1, 1));
    EXPECT_EQ(placement.Translation().AsMathVector(), ToVec(0, 0.25, 0));
    EXPECT_FLOAT_EQ(placement.Rotation().Z(), 180);
}

TEST_F(Import3DS, SmoothingGroupsDecideWhichEdgesAreSharp) {
    // A floor and a wall, which share either the two points of their edge or only its place.
    const std::vector<float> points{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    const iArray joined{0, 1, 2, 1, 0, 3}, apart{0, 1, 2, 5, 4, 3};
    const TZylMathVector sharp{0, 1, 0}, smooth = Normalized({0, 1, -1});
    const TZyl3DSActionSet all = importer.Actions();
    const struct {
        iArray Corners;
        std::vector<std::uint32_t> Masks;
        TZyl3DSActionSet Without;
        int Points;
        TZylMathVector Normal;
    } cases[] = {
        {joined, {1, 1}, {}, 6, smooth},
        {joined, {1, 2}, {}, 8, sharp},
        {joined, {~0U, 2}, {}, 8, sharp},
        {joined, {1, 2}, {acSmoothSplit}, 6, smooth},
        {apart, {~0U, ~0U}, {}, 6, smooth},
        {apart, {1, 2}, {}, 6, sharp},
        {apart, {1, 1}, {acSmoothMerge}, 6, sharp},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        importer.SetActions(all - test.Without);
        Load(Model3DS(Object3DS("Corner", Mesh3DS(points, test.Corners, Smoothing3DS(test.Masks)))));
        EXPECT_EQ(Mesh().Points().Count(), test.Points);
        EXPECT_TRUE(Near({Mesh().Points().GetVector(0, daNormal)}, {test.Normal}));
        EXPECT_EQ(TGeometry(node).Corners[3], ToVec(1, 0, 0));
        EXPECT_EQ(Said("6 points, 2 triangles"), 1);
    }
}

TEST_F(Import3DS, LightsComeFirstAndTransparentMeshesLast) {
    importer.SetLightNode(&node);
    Load(Model3DS(Material3DS("A") + Material3DS("B", Percent(0xA050, 40)) + Triangle("M1", "A") + Triangle("M2", "B") +
                  Light("L1") + Triangle("M3", "B") + Triangle("M4", "A") + Light("L2")));
    EXPECT_THAT(ItemNames(node), ElementsAre("L2", "L1", "M1", "M4", "M2", "M3"));
}

TEST_F(Import3DS, TakesEightLightsAndMakesThemDirectional) {
    TZylNode lights(nullptr);
    importer.SetLightNode(&lights);
    std::string editor = Light("Spot", Chunk(0x0010, Floats({1, 0, 0})) + Chunk(0x4610, Floats({-5, 0, 5, 10, 20})));
    for (int i = 0; i < 8; ++i) editor += Light("Off", Chunk(0x4620));
    Load(Model3DS(editor));
    Load(Model3DS(editor));

    ASSERT_EQ(lights.Count(), 8);
    EXPECT_EQ(Said(" Error: Too many (>8) light sources in File."), 1);
    auto& spot = dynamic_cast<TZylLight&>(*lights.GetItems(0));
    auto& last = dynamic_cast<TZylLight&>(*lights.GetItems(7));
    EXPECT_EQ(spot.Kind(), lkDirection);
    EXPECT_EQ(spot.Direction().AsMathVector(), ToVec(1, 0, 0));
    EXPECT_EQ(spot.ColorSpecular().Color(), clRed);
    EXPECT_EQ(last.Direction().AsMathVector(), ToVec(0, 1, 0));
    EXPECT_EQ(last.ID(), idLight7);
    EXPECT_FALSE(last.Enabled());
}

TEST_F(Import3DS, ActionsLeavePartsOut) {
    importer.SetLightNode(&node);
    importer.SetCamera(&camera);
    importer.SetActions({});
    Load(WholeModel());
    EXPECT_EQ(node.Count(), 0);
    EXPECT_TRUE(importer.Objects(TZylTexture::Class()).empty());
    EXPECT_EQ(importer.GetCameraData(0), nullptr);
    EXPECT_EQ(Eye(), ToVec(0, 0, 2));
}

TEST_F(Import3DS, ACameraWithoutViewportsWaitsToBeAskedFor) {
    importer.SetCamera(&camera);
    Load(Model3DS(CameraObject()));
    EXPECT_EQ(Eye(), ToVec(0, 0, 2));
    importer.SetCameraViewport();
    EXPECT_EQ(Eye(), ToVec(0, 0, 9));
    EXPECT_EQ(camera.ViewNear(), 2);
    EXPECT_EQ(camera.ViewFar(), 500);
}

TEST_F(Import3DS, ViewportsPointTheCamera) {
    // Ten units from top to bottom fill a right angle at a distance of five.
    camera.SetViewAngle(90);
    importer.SetCamera(&camera);
    const TZylMathVector centre{1, 3, -2};
    const TZylMathVector user{std::sin(1) * std::cos(0.5), std::sin(0.5), std::cos(1) * std::cos(0.5)};
    const std::pair<std::string, TZylMathVector> cases[] = {
        {Layout(0, Viewport(1)), centre + ToVec(0, 5, 0)},
        {Layout(1, Viewport(1) + Viewport(2, 0x7011) + Viewport(3)), centre + ToVec(5, 0, 0)},
        {Layout(0, Viewport(6, 0x7011)), centre + ToVec(0, 0, -5)},
        {Layout(0, Viewport(7)), centre + user * 5},
        {Layout(0, Viewport(5, 0x7012, 0)), centre + ToVec(0, 0, 1)},
        {Layout(0, Viewport(0xFFFF)) + CameraObject(), {0, 0, 9}},
    };
    for (const auto& [editor, eye] : cases) {
        Load(Model3DS(editor));
        EXPECT_TRUE(Near({Eye()}, {eye}));
    }

    TZylOrthographicCamera flat(nullptr);
    importer.SetCamera(&flat);
    importer.SetActiveViewport(vpViewport1);
    Load(Model3DS(Layout(0, Viewport(5) + Viewport(1))));
    EXPECT_EQ(flat.Transformation().Translation().AsMathVector(), centre + ToVec(0, 1, 0));
    EXPECT_EQ(flat.Transformation().Rotation().AsMathVector(), ToVec(270, 0, 0));
}

TEST_F(Import3DS, SaysWhatIsWrongWithAFile) {
    const std::string good = Triangle("Good", "");
    const std::tuple<std::string, std::string, int> cases[] = {
        {"", "Critical: File \"model\" is no valid 3DS file", 0},
        {Chunk(0x3D3D), "is no valid 3DS file", 0},
        {Chunk(0x4D4D), " Error: File \"model\" has no editor chunk", 0},
        {Model3DS(Words({0x4000, 0, 0}) + good), "chunk $4000 at byte 12 has an impossible length", 0},
        {Model3DS(good + Words({0x4000, 0xFFFF, 0xFFFF})), "is cut short", 1},
        {Model3DS(Chunk(0x4000, "no end") + good), "chunk $4000 at byte 12 is cut short", 1},
        {Model3DS(Object3DS("", Mesh3DS(kSquare, {0, 1, 2, 0, 2, 3}, Smoothing3DS({1})))), "chunk $4150", 2},
    };
    for (const auto& [file, message, triangles] : cases) {
        Load(file);
        EXPECT_THAT(importer.Messages().back(), HasSubstr(message));
        EXPECT_EQ(TGeometry(node).Triangles, triangles) << message;
    }
    EXPECT_THROW(importer.LoadFromFile("missing"), EFileError);
    importer.SetObjectNode(nullptr);
    Load(Model3DS(""));
    EXPECT_EQ(importer.Messages().back(), "Critical: No ObjectNode assigned");
}

TEST_F(Import3DS, DamageAnywhereLeavesASoundScene) {
    importer.SetLightNode(&node);
    importer.SetCamera(&camera);
    const std::string whole = WholeModel();
    int triangles = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        Load(whole.substr(0, i));
        EXPECT_EQ(Said("successfully"), 0) << i;
        EXPECT_GE(TGeometry(node).Triangles, triangles) << i;
        triangles = TGeometry(node).Triangles;

        Load(std::string(whole).replace(i, 1, "\xFF"));
        EXPECT_THAT(importer.Messages().back(), HasSubstr("File \"model\" ")) << i;
        const TGeometry checksItsIndices(node);
    }
    EXPECT_EQ(triangles, 3);
}

TEST_F(Import3DS, ReportsProgressByBytes) {
    std::vector<std::pair<double, std::string>> events;
    importer.OnProgress = [&](double progress, const std::string& text) {
        events.emplace_back(progress, text);
        importer.LoadFromFile("missing");  // is ignored
    };
    Load(Model3DS(Object3DS("", Chunk(0x1234, std::string(250'000 - 19, 0)))));
    EXPECT_THAT(events, ElementsAre(std::pair(0.0, "Loading Materials..."), std::pair(0.0, "Loading Objects..."),
                                    std::pair(0.4, "Loading Objects..."), std::pair(0.8, "Loading Objects...")));
}

TEST_F(Import3DS, ALargeMeshReportsProgressWhileItIsRead) {
    const std::string file = Model3DS(Object3DS("Large", Mesh3DS(std::vector(3 * 30'000, 1.0F), {})));
    std::vector<double> progress;
    importer.OnProgress = [&](double value, const std::string&) {
        if (value == 0) return;
        progress.push_back(value);
        EXPECT_EQ(node.Count(), 0);
    };
    Load(file);
    EXPECT_EQ(node.Count(), 1);
    const auto share = [total = static_cast<double>(file.size() - 6)](double bytes) {
        return testing::DoubleEq(bytes / total);
    };
    EXPECT_THAT(progress, ElementsAre(share(1e5), share(2e5), share(3e5)));
}

TEST_F(Import3DS, HandlersMayDestroyWhatTheLoadWorksOn) {
    importer.OnLoadTexture = [&](const std::string&, TBitmap&) { node.Clear(); };
    Load(WholeModel());
    EXPECT_THAT(importer.Messages().back(), HasSubstr("Critical: Loading stopped"));

    auto doomed = std::make_unique<TZylNode>(nullptr);
    importer.SetObjectNode(doomed.get());
    importer.OnProgress = [&](double, const std::string&) { doomed.reset(); };
    Load(WholeModel());
    EXPECT_THAT(importer.Messages().back(), HasSubstr("Critical: Loading stopped"));

    auto other = std::make_unique<TZyl3DS>(nullptr);
    other->SetObjectNode(&node);
    other->OnProgress = [&](double, const std::string&) { other.reset(); };
    other->LoadFromFile("model");
    EXPECT_EQ(node.Count(), 0);
}

TEST_F(Import3DS, OneMapCannotBeLoadedOverAndOver) {
    TBitmap(2049, 2049).SaveToFile("big.bmp");  // 128 MiB as a texture
    std::string names;
    for (int i = 0; i < 20; ++i) names += Chunk(0xA300, Terminated("big.bmp"));
    Load(Model3DS(Material3DS("wall", Chunk(0xA200, names))));
    EXPECT_EQ(Said("Texture big.bmp is skipped"), 3);
}

}  // namespace
}  // namespace korvu
