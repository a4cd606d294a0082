// Building, drawing and picking a mesh.

#include <gmock/gmock.h>

#include "core/ZylAttr.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "host/GLContext.h"
#include "objects/ZylPointSet.h"
#include "objects/ZylShape.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

/// Two white squares side by side, in a list each.
class MeshRender : public testing::Test {
protected:
    MeshRender() {
        unlit_.SetLighting(false);
        for (const double x : {-0.9, 0.1}) {
            mesh_->NewPrimitiveArray(GL_QUADS).AddRange(mesh_->Points().Count(), 4);
            for (const auto& [dx, y] : {std::pair(0.0, -0.4), {0.8, -0.4}, {0.8, 0.4}, {0.0, 0.4}})
                mesh_->Points().Add(x + dx, y, 0);
        }
        mesh_->SetInited(true);
        stage_.SetScene({&unlit_, mesh_});
    }

    using THalves = std::pair<TColor, TColor>;
    THalves Halves() {
        const TShot shot = stage_.Shot();
        return {shot.At(25, 50), shot.At(75, 50)};
    }
    TZylTexture& PlainTexture(TColor color) {
        auto& texture = stage_.Make<TZylTexture>();
        texture.Bitmap().SetPixels(2, 2, std::vector(4, color));
        return texture;
    }
    TZylPrimitiveArray& List(int i) { return *mesh_->GetPrimitive(i); }

    TStage stage_;
    TZylAttributes& unlit_ = stage_.Make<TZylAttributes>();
    TZylPrimitiveObj* mesh_ = &stage_.Make<TZylPrimitiveObj>();
};

TEST_F(MeshRender, BuildsOnceUnlessTheBuildFails) {
    int builds = 0;
    mesh_->OnAfterInit = [&](TObject*) {
        if (++builds == 1) throw Exception("not yet");
    };
    mesh_->SetStoreMode(smAll);
    EXPECT_THROW(mesh_->Init(), Exception);
    EXPECT_FALSE(mesh_->Inited());
    EXPECT_EQ(Halves(), THalves(clBlack, clBlack));
    Halves();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(mesh_->StoreMode(), smDefault);
}

TEST_F(MeshRender, GivesEachListItsOwnTexture) {
    mesh_->SetTextured(true);
    mesh_->SetTexture(&PlainTexture(clRed));
    EXPECT_EQ(Halves(), THalves(clRed, clRed));
    List(1).SetTexture(&PlainTexture(clLime));
    EXPECT_EQ(Halves(), THalves(clRed, clLime));
    List(1).Texture()->SetEnabled(false);
    EXPECT_EQ(Halves(), THalves(clRed, clWhite));
    List(1).SetTexture(&stage_.Make<TZylTexture>());
    EXPECT_EQ(Halves(), THalves(clRed, clWhite)) << "an empty bitmap";
    List(1).SetTexture(nullptr);
    EXPECT_EQ(Halves(), THalves(clRed, clRed));
    List(1).SetTextured(false);
    EXPECT_EQ(Halves(), THalves(clRed, clWhite));
}

TEST_F(MeshRender, DrawsAsItsListsSayOnceAPartOfTheirLookIsGone) {
    auto* material = &stage_.Make<TZylMaterial>();
    auto* lime = &PlainTexture(clLime);
    mesh_->SetMaterial(material);
    mesh_->SetTextured(true);
    mesh_->SetTexture(&PlainTexture(clRed));
    List(1).SetTexture(lime);
    EXPECT_EQ(Halves(), THalves(clRed, clLime));
    delete lime;
    EXPECT_EQ(Halves(), THalves(clRed, clRed)) << "a textured list without a texture shows the one rendered last";
    delete material;
    EXPECT_EQ(Halves(), THalves(clRed, clRed));
}

TEST_F(MeshRender, PointsTheArraysAgainOnceTheProgramHasPointedThemElsewhere) {
    // Meshes that draw the same share their arrays, which need not be pointed at again from one mesh to the next.
    auto& twin = stage_.Make<TZylPrimitiveObj>();
    twin.Assign(mesh_);
    twin.Color().SetColor(clRed);
    mesh_->Transformation().Translation().SetX(10);
    const std::vector<GLdouble> nowhere(3 * mesh_->Points().Count(), 0.0);
    stage_.View.OnRender = [&](TZylView* view) {
        unlit_.Render(view);
        mesh_->Render(view);
        glVertexPointer(3, GL_DOUBLE, 0, nowhere.data());
        twin.Render(view);
    };
    EXPECT_EQ(Halves(), THalves(clRed, clRed));
}

TEST_F(MeshRender, MirrorsTheTextureWithEnvMapping) {
    auto& texture = stage_.Make<TZylTexture>();
    texture.Bitmap().SetPixels(2, 1, {clRed, clLime});
    mesh_->SetTextured(true);
    mesh_->SetTexture(&texture);
    for (int i = 0; i < 8; ++i) mesh_->Points().SetVector(i, daNormal, {i < 4 ? 0.6 : -0.6, 0, 0.8});
    mesh_->TextureFlags().SetEnvMapping(true);
    EXPECT_EQ(Halves(), THalves(clLime, clRed));
    mesh_->TextureFlags().SetEnvMapping(false);
    EXPECT_EQ(Halves(), THalves(clRed, clRed));
}

TEST_F(MeshRender, DrawsOnlyEnabledListsThatFit) {
    auto& material = stage_.Make<TZylMaterial>();
    int renders = 0;
    material.OnBeforeRender = [&](TZylCustomView*) { ++renders; };
    List(0).SetMaterial(&material);
    List(0).SetEnabled(false);
    EXPECT_EQ(Halves(), THalves(clBlack, clWhite));
    EXPECT_EQ(renders, 0) << "the look of a list that is off";
    List(0).SetEnabled(true);
    mesh_->NewPrimitiveArray(GL_TRIANGLES).AddIndices({0, 1, 1 << 30});
    mesh_->NewPrimitiveArray(77).AddRange(0, 4);
    mesh_->Points().SetCount(7);
    EXPECT_EQ(Halves(), THalves(clWhite, clBlack));
}

TEST_F(MeshRender, OutlinesFacesAlongTheEdgesThatTheirFlagsShow) {
    unlit_.SetPolygonMode(pmLine);
    TZylPrimitivePoints& points = mesh_->Points();
    points.Define({daEdgeFlag});
    points.SetRenderArrays(points.RenderArrays() + TZylArrays{daEdgeFlag});
    points.SetEdgeFlag(0, false);  // the edge from the first corner to the second: the bottom of the left square
    const TShot shot = stage_.Shot();
    const auto lit = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) count += shot.At(x, y) == clWhite;
        return count;
    };
    EXPECT_GT(lit(3, 7, 40, 60), 10) << "the left edge";
    EXPECT_EQ(lit(15, 35, 67, 73), 0) << "the bottom edge, whose flag is off";
    EXPECT_GT(lit(65, 85, 67, 73), 10) << "the bottom edge of the other square";
}

TEST_F(MeshRender, PicksTheListUnderThePoint) {
    stage_.Open();
    TObject* hit = nullptr;
    EXPECT_EQ(stage_.View.GetObj(25, 50, hit), 0);
    EXPECT_EQ(stage_.View.GetObj(75, 50, hit), 1);
    EXPECT_EQ(hit, mesh_);
    EXPECT_EQ(stage_.View.GetObj(50, 5, hit), -2);
}

TEST_F(MeshRender, PaintsAndPicksAlikeWhatIsWrittenThroughAnEditingSpanAfterItsEnd) {
    stage_.Open();
    const auto paintedAndPicked = [this] {
        TObject* hit = nullptr;
        stage_.View.GetObj(25, 50, hit);
        return std::pair(stage_.WindowShot().At(25, 50) != clBlack, hit == mesh_);
    };
    const std::span<TZylMathVector> positions = mesh_->Points().EditPositions();
    EXPECT_EQ(paintedAndPicked(), std::pair(true, true));
    for (TZylMathVector& position : positions.first(4)) position.y += 2;
    const auto [painted, picked] = paintedAndPicked();
    EXPECT_EQ(painted, picked) << "a span that has outlived a frame";
    mesh_->Points().EditPositions();
    EXPECT_EQ(paintedAndPicked(), std::pair(false, false)) << "a span asked for again";
}

TEST_F(MeshRender, RendersTheMaterialForEachListAndSurvivesItsHandler) {
    auto& material = stage_.Make<TZylMaterial>();
    mesh_->SetMaterial(&material);
    int calls = 0;
    material.OnBeforeRender = [&](TZylCustomView*) { mesh_->Points().SetSize(1000 * ++calls); };
    EXPECT_EQ(Halves(), THalves(clWhite, clWhite));
    EXPECT_EQ(calls, 2);

    material.OnBeforeRender = [&](TZylCustomView*) { mesh_->DeletePrimitiveArray(1); };
    EXPECT_EQ(Halves(), THalves(clWhite, clBlack));
    material.OnBeforeRender = [&](TZylCustomView*) { mesh_->ClearPoints(); };
    EXPECT_EQ(Halves(), THalves(clBlack, clBlack));

    mesh_->Points().SetCount(4);
    material.OnBeforeRender = [&](TZylCustomView*) { delete std::exchange(mesh_, nullptr); };
    EXPECT_EQ(Halves(), THalves(clBlack, clBlack));
    EXPECT_EQ(mesh_, nullptr);
}

TEST_F(MeshRender, SurvivesAHandlerThatDeletesAnotherPartOfTheLook) {
    auto* material = &stage_.Make<TZylMaterial>();
    auto& attributes = stage_.Make<TZylAttributes>();
    attributes.SetLighting(false);
    mesh_->SetMaterial(material);
    mesh_->SetAttributes(&attributes);
    // The attributes render after the material, which has gone by the time that the look is looked at again.
    attributes.OnBeforeRender = [&](TZylCustomView*) { delete std::exchange(material, nullptr); };
    EXPECT_EQ(Halves(), THalves(clWhite, clWhite));
    EXPECT_EQ(List(1).Material(), nullptr);
}

TEST_F(MeshRender, KeepsItsArraysFromAMeshThatAHandlerDraws) {
    auto& inner = stage_.Make<TZylPrimitiveObj>();
    inner.Assign(mesh_);
    inner.DeletePrimitiveArray(0);

    TZylPrimitivePoints& points = mesh_->Points();
    points.Define({daColor});
    points.SetRenderArrays({daVertex, daColor});
    std::ranges::fill(points.EditColors(), ColorParams(clBlue));
    mesh_->DeletePrimitiveArray(1);
    mesh_->SetMaterial(&stage_.Make<TZylMaterial>());
    mesh_->Material()->OnAfterRender = [&](TZylCustomView* view) { inner.Render(view); };
    EXPECT_EQ(Halves(), THalves(clBlue, clWhite));
}

/// A sphere in a node, and a mesh rendered after the node, in a view that one of the handlers deletes.
struct TDoomedScene {
    explicit TDoomedScene(bool cached) {
        stage.Open();
        node.Add(&sphere);
        node.SetCached(cached);
        sphere.SetMaterial(&material);
        node.OnAfterRender = [this](TZylCustomView*) { ++nodeEnded; };
        later.OnBeforeRender = [this](TZylCustomView*) { ++laterRendered; };
        stage.View.OnRender = [this](TZylView* view) {
            node.Render(view);
            later.Render(view);
        };
    }

    /// A handler that deletes the view, once.
    TZylRenderEvent Killer() {
        return [this](TZylCustomView*) { delete std::exchange(doomed, nullptr); };
    }

    TStage stage;
    TZylView* doomed = &stage.View;
    TZylNode& node = stage.Make<TZylNode>();
    TZylSphere& sphere = stage.Make<TZylSphere>();
    TZylMaterial& material = stage.Make<TZylMaterial>();
    TZylPrimitiveObj& later = stage.Make<TZylPrimitiveObj>();
    int nodeEnded = 0, laterRendered = 0;
};

TEST(ViewDeletedByAHandler, EndsItsFrameWhereItIsInEveryKindOfRender) {
    const std::pair<const char*, void (*)(TDoomedScene&)> places[] = {
        {"sphere before", [](TDoomedScene& scene) { scene.sphere.OnBeforeRender = scene.Killer(); }},
        {"sphere after", [](TDoomedScene& scene) { scene.sphere.OnAfterRender = scene.Killer(); }},
        {"first build",
         [](TDoomedScene& scene) { scene.sphere.OnAfterInit = [k = scene.Killer()](TObject*) { k(nullptr); }; }},
        {"node before", [](TDoomedScene& scene) { scene.node.OnBeforeRender = scene.Killer(); }},
        {"material", [](TDoomedScene& scene) { scene.material.OnBeforeRender = scene.Killer(); }},
        {"selection name",
         [](TDoomedScene& scene) { scene.stage.View.OnNextID = [k = scene.Killer()](TObject*, int) { k(nullptr); }; }},
    };
    const std::pair<const char*, void (*)(TZylView&)> renders[] = {
        {"paint", [](TZylView& view) { view.Paint(); }},
        {"image",
         [](TZylView& view) {
             TBitmap bitmap(32, 32);
             view.GetImage(&bitmap);
         }},
        {"object",
         [](TZylView& view) {
             TObject* hit = nullptr;
             view.GetObj(50, 50, hit);
         }},
        {"selection",
         [](TZylView& view) {
             TZylSelectionList hits;
             view.GetSelection(50, 50, hits);
         }},
        {"point",
         [](TZylView& view) {
             TZylMathVector point;
             view.GetPoint(50, 50, point);
         }},
    };
    for (const bool cached : {false, true})
        for (const auto& [place, plant] : places)
            for (const auto& [kind, render] : renders) {
                SCOPED_TRACE(std::string(place) + " in " + kind + (cached ? ", cached" : ""));
                TDoomedScene scene(cached);
                plant(scene);
                render(scene.stage.View);
                if (scene.doomed) continue;  // this handler is not raised in this kind of render
                EXPECT_EQ(scene.nodeEnded, 0);
                EXPECT_EQ(scene.laterRendered, 0);
                EXPECT_EQ(TGLContext::CurrentHandles().Context, 0U);

                // What the dead view left behind draws as it should in another one.
                auto& view = scene.stage.Make<TZylView>();
                view.SetBounds(0, 0, 32, 32);
                view.SetCamera(&scene.stage.Camera);
                view.OnRender = [&](TZylView* sender) { scene.node.Render(sender); };
                TBitmap bitmap(32, 32);
                ASSERT_TRUE(view.GetImage(&bitmap));
                EXPECT_EQ(TShot(bitmap).Centre(), clWhite);
            }
}

TEST(ViewDeletedByAHandler, LeavesTheFrameAroundItsOwnSound) {
    TDoomedScene scene(false);
    scene.sphere.OnBeforeRender = scene.Killer();
    TStage outer(32, 32);
    auto& ball = outer.Make<TZylSphere>();
    outer.View.OnRender = [&](TZylView* view) {
        TBitmap bitmap(32, 32);
        EXPECT_FALSE(scene.stage.View.GetImage(&bitmap));
        EXPECT_EQ(scene.doomed, nullptr);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        ball.Render(view);
    };
    EXPECT_EQ(outer.Shot().Centre(), clWhite);
}

TEST(MeshLists, ThatCanMakeNothingAreNamedButNotDrawnAlsoInACachedNode) {
    TStage stage;
    // A point set of one column has strips of two points.
    auto& column = stage.Make<TZylPointSet>();
    const double data[] = {-0.5, -0.5, 0, -0.5, 0, 0, -0.5, 0.5, 0};
    column.SetArray(data, 1, 3, mdArray);
    auto& mesh = stage.Make<TZylPrimitiveObj>();
    for (const auto& [x, y] : {std::pair(0.0, 0.0), {0.8, 0.0}, {0.8, 0.8}, {0.0, 0.8}}) mesh.Points().Add(x, y, 0);
    mesh.NewPrimitiveArray(GL_TRIANGLES).AddIndices({0, 1, 2});
    mesh.SetInited(true);
    const TShot triangle = (stage.SetScene({&mesh}), stage.Shot());
    const std::pair<int, iArray> nothing[] = {
        {GL_TRIANGLE_STRIP, {0, 1}}, {GL_TRIANGLE_STRIP, {2}}, {GL_QUADS, {0, 1, 2}}, {GL_QUAD_STRIP, {3, 0, 1}},
        {GL_POLYGON, {2, 3}},        {GL_LINES, {3}},          {GL_LINE_STRIP, {1}},  {GL_TRIANGLES, {}}};
    for (const auto& [type, indices] : nothing) mesh.NewPrimitiveArray(type).AddIndices(indices);

    auto& node = stage.Make<TZylNode>();
    node.Add(&column);
    node.Add(&mesh);
    for (const bool cached : {false, true}) {
        node.SetCached(cached);
        stage.SetScene({&node});
        for (const char* frame : {"first", "second"}) {
            EXPECT_EQ(stage.WindowShot(), triangle) << frame << (cached ? " cached" : "");
            EXPECT_EQ(stage.Shot(), triangle) << frame << (cached ? " cached" : "");
        }
    }
    std::vector<int> named;
    stage.View.OnNextID = [&](TObject* obj, int num) {
        if (obj == &mesh) named.push_back(num);
    };
    TZylSelectionList hits;
    stage.View.GetSelection(60, 40, hits);
    EXPECT_THAT(named, testing::ElementsAre(-1, 0, 1, 2, 3, 4, 5, 6, 7, 8));
}

TEST(MeshLists, TakeTheLinksOfTheObject) {
    TZylPrimitiveObj mesh(nullptr), copy(nullptr);
    TZylTexture texture(nullptr);
    TZylMaterial material(nullptr);
    mesh.SetTextured(true);
    mesh.SetTexture(&texture);
    TZylPrimitiveArray& quads = mesh.GetPrimitiveArray(GL_QUADS);
    mesh.SetMaterial(&material);
    EXPECT_EQ(&mesh.GetPrimitiveArray(GL_QUADS), &quads);
    EXPECT_TRUE(quads.Textured() && quads.Texture() == &texture && quads.Material() == &material);

    mesh.AddIndex(5);
    mesh.AddIndex(6, 3);
    EXPECT_THROW(mesh.AddIndex(7, -1), EListError);
    mesh.SetInited(true);
    mesh.SetStoreMode(smAll);
    copy.Assign(&mesh);
    EXPECT_TRUE(copy.Inited() && copy.Textured() && copy.StoreMode() == smDefault);
    EXPECT_EQ(IndicesOf(copy, 0), iArray{5});
    const TZylPrimitiveArray& copied = *copy.GetPrimitive(0);
    EXPECT_TRUE(!copied.Textured() && copied.Texture() == &texture && !copied.Material());
}

TEST(MeshLists, FormGridsAndAreDeletedInRanges) {
    TZylPrimitiveObj mesh(nullptr);
    mesh.AddStrips(GL_QUAD_STRIP, {.Strips = 3, .Pairs = 2, .StripStep = 2});
    mesh.AddStrips(GL_QUAD_STRIP,
                   {.First = 8, .Strips = 2, .Pairs = 2, .StripStep = 1, .PairStep = 3, .Reversed = true});
    mesh.DeletePrimitiveArray(-1, 3);
    mesh.DeletePrimitiveArray(2, 9);
    EXPECT_EQ(mesh.PrimitiveCount(), 2);
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{4, 6, 5, 7}));
    EXPECT_EQ(IndicesOf(mesh, 1), (iArray{9, 8, 12, 11}));
}

}  // namespace
}  // namespace korvu
