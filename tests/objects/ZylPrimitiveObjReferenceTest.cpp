// Meshes drawn by the library against the same meshes drawn the plain way, one list at a time with all the state
// that its parts set: the pictures, the picking and the state that OpenGL is left in must agree exactly.

#include <random>

#include <gtest/gtest.h>

#include "core/ZylAttr.h"
#include "core/ZylDisplayList.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "objects/ZylShape.h"
#include "tests/support/GLState.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

void SetMaterialPlainly(TZylMaterial& material) {
    if (IsLastRenderedMaterial(&material)) return;
    SetLastRenderedMaterial(&material);
    constexpr GLenum kFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
    const GLenum face = kFaces[material.Face()];
    glMaterialfv(face, GL_AMBIENT, material.ColorAmbient().GetParams().data());
    glMaterialfv(face, GL_DIFFUSE, material.ColorDiffuse().GetParams().data());
    glMaterialfv(face, GL_SPECULAR, material.ColorSpecular().GetParams().data());
    glMaterialfv(face, GL_EMISSION, material.ColorEmission().GetParams().data());
    glMateriali(face, GL_SHININESS, material.Shininess());
}

void HandOverArrays(const TZylPrimitivePoints& points) {
    const TZylArrays drawn = points.RenderArrays() * points.DefineArrays();
    if (drawn.Contains(daNormal)) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_DOUBLE, 0, points.Normals().data());
    }
    SetCapability(GL_TEXTURE_2D, drawn.Contains(daTexture));
    if (drawn.Contains(daTexture)) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(3, GL_DOUBLE, 0, points.TexCoords().data());
    }
    if (drawn.Contains(daColor)) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, points.Colors().data());
    }
    if (drawn.Contains(daEdgeFlag)) {
        glEnableClientState(GL_EDGE_FLAG_ARRAY);
        glEdgeFlagPointer(0, points.EdgeFlags().data());
    }
    if (drawn.Contains(daVertex)) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_DOUBLE, 0, points.Positions().data());
    }
}

void TakeBackArrays() {
    for (const GLenum array :
         {GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_EDGE_FLAG_ARRAY, GL_VERTEX_ARRAY})
        glDisableClientState(array);
    glEdgeFlag(GL_TRUE);
}

void ApplyTexturingPlainly(const TZylPrimitiveArray& list, bool envMapping) {
    const bool textured = list.Textured() && (!list.Texture() || list.Texture()->Shows());
    SetCapability(GL_TEXTURE_2D, textured);
    if (!textured) return;
    if (envMapping) {
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
    SetCapability(GL_TEXTURE_GEN_S, envMapping);
    SetCapability(GL_TEXTURE_GEN_T, envMapping);
}

/// Are there indices enough for one primitive of the list's type? A display list that replays a draw of fewer makes
/// Mesa read past a block of its own, although OpenGL draws nothing of it.
bool MakesPrimitives(const TZylPrimitiveArray& list) {
    constexpr int kFewest[] = {1, 2, 2, 2, 3, 3, 3, 4, 4, 3};  // GL_POINTS to GL_POLYGON
    return list.Count() >= kFewest[list.Type()];
}

/// A built mesh without handlers, rendered the plain way: each enabled list after its material, its attributes
/// and its texture, in a draw of its own unless it makes nothing and, unless the view paints, under a name of its own.
void RenderPlainly(TZylPrimitiveObj& mesh, TZylView* view) {
    if (!mesh.Enabled()) return;
    glPushMatrix();
    mesh.Transformation().Execute();
    const bool named = !view->Painting();
    if (named) glPushName(view->GetNextID(&mesh, -1));

    glColor4fv(mesh.Color().GetParams().data());
    constexpr GLenum kTracked[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE};
    if (mesh.ColorAsMaterial() != cmNone) {
        glColorMaterial(GL_FRONT_AND_BACK, kTracked[mesh.ColorAsMaterial() - cmAmbient]);
        glEnable(GL_COLOR_MATERIAL);
    }
    HandOverArrays(mesh.Points());
    for (int i = 0; i < mesh.PrimitiveCount(); ++i) {
        TZylPrimitiveArray& list = *mesh.GetPrimitive(i);
        if (!list.Enabled() || !list.Fits(mesh.Points().Count())) continue;
        if (list.Material()) {
            // A component renders inside a matrix scope of its own.
            glPushMatrix();
            SetMaterialPlainly(*list.Material());
            glPopMatrix();
        }
        if (list.Attributes()) list.Attributes()->Render(view);
        if (list.Textured() && list.Texture()) list.Texture()->Render(view);
        ApplyTexturingPlainly(list, mesh.TextureFlags().EnvMapping());
        if (named) glPushName(view->GetNextID(&mesh, i));
        if (MakesPrimitives(list)) glDrawElements(list.Type(), list.Count(), GL_UNSIGNED_INT, list.Indices().data());
        if (named) glPopName();
    }
    TakeBackArrays();

    if (mesh.ColorAsMaterial() != cmNone) {
        glDisable(GL_COLOR_MATERIAL);
        SetLastRenderedMaterial(nullptr);
    }
    if (named) glPopName();
    glPopMatrix();
}

constexpr int kSide = 9;

/// The point at a column and a row of a sampler's sheet.
int At(int column, int row) { return row * kSide + column; }

/// A wavy sheet of kSide x kSide points. Positions, normals, texture coordinates, colours and edge flags all vary.
void AddSheet(TZylPrimitivePoints& points, std::minstd_rand& random) {
    const auto jitter = [&] { return std::uniform_real_distribution(-0.04, 0.04)(random); };
    points.Define({daColor, daEdgeFlag});
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const double x = 2.0 * column / (kSide - 1) - 1 + jitter(), y = 2.0 * row / (kSide - 1) - 1 + jitter();
            const double z = 0.3 * std::sin(3 * x) * std::cos(2 * y);
            const TZylMathVector normal =
                Normalized({-0.9 * std::cos(3 * x) * std::cos(2 * y), 0.6 * std::sin(3 * x) * std::sin(2 * y), 1});
            const int point = points.Add({x, y, z}, normal, {column / 4.0, row / 4.0, 0});
            points.EditColors()[point] = {static_cast<float>(column) / kSide, static_cast<float>(row) / kSide,
                                          static_cast<float>(0.5 + jitter()),
                                          0.4F + 0.06F * static_cast<float>(point % 10)};
            points.SetEdgeFlag(point, point % 3 != 0);
        }
    }
}

/// A sheet with every kind of list over it, from points and lines to polygons, with both windings, overlapping one
/// another.
void BuildSampler(TZylPrimitiveObj& mesh, unsigned seed) {
    std::minstd_rand random(seed);
    AddSheet(mesh.Points(), random);
    const auto cell = [&](int column, int row) {
        return std::array{At(column, row), At(column + 1, row), At(column + 1, row + 1), At(column, row + 1)};
    };
    const auto strip = [&](TZylPrimitiveArray& list, int row, int from, int to) {
        for (int column = from; column <= to; ++column) list.AddIndices({At(column, row + 1), At(column, row)});
    };

    TZylPrimitiveArray& triangles = mesh.NewPrimitiveArray(GL_TRIANGLES);
    for (int i = 0; i < 24; ++i) {
        const auto [a, b, c, d] = cell(static_cast<int>(random() % (kSide - 1)), static_cast<int>(random() % 3));
        if (i % 2 == 0)
            triangles.AddIndices({a, b, c});
        else
            triangles.AddIndices({a, c, d == a ? b : d});
    }
    strip(mesh.NewPrimitiveArray(GL_QUAD_STRIP), 2, 0, kSide - 1);
    strip(mesh.NewPrimitiveArray(GL_QUAD_STRIP), 3, 1, 6);
    TZylPrimitiveArray& quads = mesh.NewPrimitiveArray(GL_QUADS);
    for (int column = 0; column < kSide - 1; column += 2) {
        const auto [a, b, c, d] = cell(column, 4);
        quads.AddIndices({a, b, c, d});
        const auto [e, f, g, h] = cell(column + 1, 4);
        quads.AddIndices({e, h, g, f});
    }
    strip(mesh.NewPrimitiveArray(GL_TRIANGLE_STRIP), 5, 0, kSide - 1);
    TZylPrimitiveArray& fan = mesh.NewPrimitiveArray(GL_TRIANGLE_FAN);
    fan.AddIndices({At(4, 7), At(2, 6), At(3, 6), At(4, 6), At(5, 6), At(6, 6), At(6, 7), At(6, 8), At(4, 8)});
    mesh.NewPrimitiveArray(GL_POLYGON).AddIndices({At(1, 6), At(2, 7), At(2, 8), At(1, 8), At(0, 7)});
    TZylPrimitiveArray& pointList = mesh.NewPrimitiveArray(GL_POINTS);
    for (int point = 0; point < mesh.Points().Count(); point += 3) pointList.AddIndex(point);
    TZylPrimitiveArray& lines = mesh.NewPrimitiveArray(GL_LINES);
    for (int column = 0; column < kSide; column += 2) lines.AddIndices({At(column, 0), At(column, 8)});
    mesh.NewPrimitiveArray(GL_LINE_STRIP).AddRange(At(0, 1), kSide);
    mesh.NewPrimitiveArray(GL_LINE_LOOP).AddIndices({At(1, 1), At(7, 1), At(7, 7), At(1, 7)});
    mesh.NewPrimitiveArray(GL_TRIANGLES).AddIndices({At(0, 0), At(8, 8), At(8, 0)});
    mesh.SetInited(true);
}

/// A sheet with lists whose faces fold over one another, for a mesh whose lists all look alike: strips whose quads
/// are turned half over or which run back over themselves, a polygon and quads that cross themselves, lines of an
/// odd count, and lists too short to make anything. Where two faces of a list overlap, the order in which OpenGL
/// draws them shows, under blending or where the sheet is flat and their depths are equal. The list of `quads`
/// quads comes last.
void BuildFolds(TZylPrimitiveObj& mesh, unsigned seed, int quads) {
    std::minstd_rand random(seed);
    AddSheet(mesh.Points(), random);
    for (TZylMathVector& position : mesh.Points().EditPositions().first(At(0, 3))) position.z = 0;
    TZylPrimitiveArray& twisted = mesh.NewPrimitiveArray(GL_QUAD_STRIP);
    for (int column = 0; column < kSide; ++column) {
        const bool over = column % 2 != 0;
        twisted.AddIndices({At(column, over ? 2 : 0), At(column, over ? 0 : 2)});
    }
    TZylPrimitiveArray& back = mesh.NewPrimitiveArray(GL_QUAD_STRIP);
    for (const int column : {0, 4, 8, 6, 2, 1}) back.AddIndices({At(column, 3), At(column, 5)});
    mesh.NewPrimitiveArray(GL_POLYGON).AddIndices({At(1, 1), At(7, 4), At(7, 1), At(1, 4)});
    mesh.NewPrimitiveArray(GL_TRIANGLE_STRIP).AddIndices({At(2, 2), At(3, 3)});
    mesh.NewPrimitiveArray(GL_QUAD_STRIP).AddIndices({At(2, 4), At(3, 4), At(4, 5)});
    mesh.NewPrimitiveArray(GL_TRIANGLE_STRIP).AddIndices({At(6, 6), At(7, 5), At(6, 8), At(8, 7)});
    mesh.NewPrimitiveArray(GL_QUADS).AddIndices({At(1, 6), At(2, 6), At(2, 7)});
    mesh.NewPrimitiveArray(GL_LINES).AddIndices({At(0, 0), At(8, 2), At(8, 0)});
    mesh.NewPrimitiveArray(GL_LINES).AddIndices({At(0, 8), At(8, 6), At(0, 6), At(8, 8)});
    mesh.NewPrimitiveArray(GL_POINTS).AddIndices({At(4, 4), At(5, 5)});
    TZylPrimitiveArray& crossed = mesh.NewPrimitiveArray(GL_QUADS);
    for (int i = 0; i < quads; ++i) {
        const int column = i % (kSide - 1), row = 5 + i / (kSide - 1);
        crossed.AddIndices({At(column, row), At(column + 1, row + 1), At(column + 1, row), At(column, row + 1)});
    }
    mesh.SetInited(true);
}

/// What one case switches on, on top of a lit scene.
struct TLook {
    const char* Name;
    std::function<void(TZylAttributes&)> Attributes;
    /// Drawing colours, texture coordinates, edge flags.
    TZylArrays Arrays;
    bool Textured = false;
};

void PrintTo(const TLook& look, std::ostream* out) { *out << look.Name; }

class MeshReference : public testing::TestWithParam<TLook> {
protected:
    MeshReference() {
        light_.SetKind(lkDirection);
        light_.Direction().SetAsMathVector({-0.3, 0.4, 1});
        lit_.SetLighting(true);
        special_.SetLighting(true);
        GetParam().Attributes(special_);
        materials_[0].ColorDiffuse().SetColor(0x2080F0);
        materials_[1].ColorDiffuse().SetColor(0x30C040);
        materials_[1].ColorSpecular().SetColor(clWhite);
        materials_[1].SetShininess(20);
        materials_[1].SetFace(mfFront);
        textures_[0] = &MakeTexture(0x4060FF, 0xFFD040);
        textures_[1] = &MakeTexture(0xFFFFFF, 0x802080);

        AddSampler(11, {-0.45, 0.45, 0}, 0.5);
        AddSampler(12, {0.45, -0.4, 0.2}, 0.55).TextureFlags().SetEnvMapping(true);
        AddSampler(13, {0.65, 0.6, 1.6}, 0.6).SetColorAsMaterial(cmDiffuse);
        auto& sphere = stage_.Make<TZylSphere>();
        sphere.SetRadius(0.35);
        sphere.Transformation().Translation().SetAsMathVector({-0.55, -0.55, 0.8});
        sphere.Transformation().TurnVec(40, Normalized({1, 1, 0}));
        Dress(sphere);
        meshes_.push_back(&sphere);
        auto& torus = stage_.Make<TZylTorus>();
        torus.Transformation().Translation().SetAsMathVector({-0.95, -0.1, 0.3});
        torus.Transformation().Rotation().SetX(70);
        torus.Transformation().Scale().SetAsMathVector({0.4, 0.4, 0.4});
        Dress(torus, true);
        meshes_.push_back(&torus);
        // Caps and strips in one look, the case's own, with a colour for each point.
        auto& ball = stage_.Make<TZylSphere>();
        ball.SetRadius(0.25);
        ball.Transformation().Translation().SetAsMathVector({0.3, 0.1, 0.9});
        ball.Transformation().Rotation().SetX(-60);
        ball.Init();
        ball.Points().Define({daColor});
        for (int i = 0; i < ball.Points().Count(); ++i)
            ball.Points().EditColors()[i] = {0.1F * static_cast<float>(i % 10), 0.5F,
                                             0.07F * static_cast<float>(i % 13), 1};
        Dress(ball, true);
        for (int i = 0; i < ball.PrimitiveCount(); ++i) ball.GetPrimitive(i)->SetAttributes(&special_);
        meshes_.push_back(&ball);
        // Drawn as triangles, as triangles but quads one by one in a recording, and as quads.
        for (const int quads : {0, 1, 20}) {
            auto& folds = stage_.Make<TZylPrimitiveObj>();
            BuildFolds(folds, 20 + quads, quads);
            folds.Transformation().Translation().SetAsMathVector({0.5 - 0.4 * quads / 10, -0.1, 0.5});
            folds.Transformation().Rotation().SetAsMathVector({-30, 10.0 * quads, 0});
            folds.Transformation().Scale().SetAsMathVector({0.45, 0.45, 0.45});
            Dress(folds, true);
            for (int i = 0; i < folds.PrimitiveCount(); ++i) folds.GetPrimitive(i)->SetAttributes(&special_);
            meshes_.push_back(&folds);
        }
        stage_.Camera.SetViewFar(4);
    }

    TZylPrimitiveObj& AddSampler(unsigned seed, const TZylMathVector& place, double size) {
        auto& mesh = stage_.Make<TZylPrimitiveObj>();
        BuildSampler(mesh, seed);
        mesh.Transformation().Translation().SetAsMathVector(place);
        mesh.Transformation().Rotation().SetAsMathVector({25.0 * (seed - 12.0), 20, 0});
        mesh.Transformation().Scale().SetAsMathVector({size, size, size});
        Dress(mesh);
        meshes_.push_back(&mesh);
        return mesh;
    }

    TZylTexture& MakeTexture(TColor one, TColor other) {
        auto& texture = stage_.Make<TZylTexture>();
        texture.Bitmap().SetPixels(2, 2, {one, other, other, one});
        return texture;
    }

    /// Gives the lists runs of looks alike and apart: materials, attributes, textures, and a list that is off. All
    /// but that one look `alike`.
    void Dress(TZylPrimitiveObj& mesh, bool alike = false) {
        if (!mesh.Inited()) mesh.Init();
        TZylPrimitivePoints& points = mesh.Points();
        points.SetRenderArrays(points.RenderArrays() + GetParam().Arrays);
        mesh.SetTextured(GetParam().Textured);
        mesh.SetTexture(textures_[0]);
        const int count = mesh.PrimitiveCount();
        for (int i = 0; i < count; ++i) {
            TZylPrimitiveArray& list = *mesh.GetPrimitive(i);
            if (i == count / 2) list.SetEnabled(false);
            list.SetMaterial(&materials_[0]);
            list.SetAttributes(&lit_);
            if (alike) continue;
            list.SetMaterial(&materials_[i % 7 == 3]);
            list.SetAttributes(i % 5 == 4 ? &special_ : &lit_);
            if (i % 6 == 5) list.SetTexture(textures_[1]);
            if (i % 4 == 2) list.SetTextured(false);
        }
        if (count == 1) mesh.GetPrimitive(0)->SetAttributes(&special_);
    }

    /// Renders the light, then each mesh by the library or plainly, and keeps the state after each.
    void Stage(bool plainly) {
        stage_.View.OnRender = [this, plainly](TZylView* view) {
            states_.clear();
            light_.Render(view);
            for (TZylPrimitiveObj* mesh : meshes_) {
                if (plainly)
                    RenderPlainly(*mesh, view);
                else
                    mesh->Render(view);
                states_.push_back(CaptureGLState());
                states_.back()["markers"] = Markers();
            }
        };
    }

    std::vector<double> Markers() const {
        std::vector<double> markers;
        for (const TZylMaterial& material : materials_) markers.push_back(IsLastRenderedMaterial(&material));
        for (const TZylAttributes* attributes : {&lit_, &special_})
            markers.push_back(IsLastRenderedAttributes(attributes));
        for (const TZylTexture* texture : textures_) markers.push_back(IsLastRenderedTex(texture));
        return markers;
    }

    /// A picture, and the state after each mesh.
    std::pair<TShot, std::vector<TGLState>> Take(bool plainly, bool window) {
        Stage(plainly);
        const TShot shot = window ? stage_.WindowShot() : stage_.Shot();
        return {shot, states_};
    }

    void ExpectAlike(bool window) {
        const auto [plain, plainStates] = Take(true, window);
        const auto [ours, ourStates] = Take(false, window);
        EXPECT_EQ(ours.Differences(plain), 0) << (window ? "in the window" : "in a bitmap");
        ASSERT_EQ(ourStates.size(), plainStates.size());
        for (std::size_t i = 0; i < ourStates.size(); ++i)
            EXPECT_EQ(StateDifferences(plainStates[i], ourStates[i]), "") << "after mesh " << i;
    }

    TStage stage_{120, 120};
    TZylLight& light_ = stage_.Make<TZylLight>();
    TZylAttributes& lit_ = stage_.Make<TZylAttributes>();
    TZylAttributes& special_ = stage_.Make<TZylAttributes>();
    std::array<TZylMaterial, 2> materials_{TZylMaterial(nullptr), TZylMaterial(nullptr)};
    std::array<TZylTexture*, 2> textures_{};
    std::vector<TZylPrimitiveObj*> meshes_;
    std::vector<TGLState> states_;
};

TEST_P(MeshReference, DrawsWhatEachListDrawsInABitmap) { ExpectAlike(false); }

TEST_P(MeshReference, DrawsWhatEachListDrawsInAWindow) { ExpectAlike(true); }

TEST_P(MeshReference, PicksWhatEachListDraws) {
    stage_.Open();
    const auto hits = [this](bool plainly) {
        Stage(plainly);
        std::vector<std::pair<TObject*, int>> found;
        for (int y = 1; y < stage_.View.Height(); y += 5) {
            for (int x = 2; x < stage_.View.Width(); x += 5) {
                TObject* hit = nullptr;
                const int item = stage_.View.GetObj(x, y, hit);
                found.emplace_back(hit, item);
            }
        }
        return found;
    };
    const auto ours = hits(false);
    EXPECT_EQ(ours, hits(true));
    EXPECT_GT(std::ranges::count_if(ours, [](const auto& hit) { return hit.second >= 0; }), 100);
}

TEST_P(MeshReference, ACachedNodeRecordsAndReplaysWhatEachListDraws) {
    // Recorded plainly, with the recorder that a cached node uses, and then replayed.
    TZylDisplayList recording;
    stage_.View.OnRender = [&](TZylView* view) {
        light_.Render(view);
        glPushMatrix();
        if (recording.Replayable())
            recording.Replay();
        else
            recording.Record([&] {
                for (TZylPrimitiveObj* mesh : meshes_) RenderPlainly(*mesh, view);
            });
        glPopMatrix();
        states_ = {CaptureGLState()};
        states_.back()["markers"] = Markers();
    };
    std::vector<std::pair<TShot, TGLState>> plain;
    for (int frame = 0; frame < 2; ++frame) {
        const TShot shot = stage_.WindowShot();
        plain.emplace_back(shot, states_.back());
    }

    auto& node = stage_.Make<TZylNode>();
    for (TZylPrimitiveObj* mesh : meshes_) node.Add(mesh);
    node.SetCached(true);
    stage_.View.OnRender = [&](TZylView* view) {
        light_.Render(view);
        node.Render(view);
        states_ = {CaptureGLState()};
        states_.back()["markers"] = Markers();
    };
    for (const auto& [frame, name] : {std::pair(0, "recorded"), {1, "replayed"}}) {
        const TShot shot = stage_.WindowShot();
        EXPECT_EQ(shot.Differences(plain[frame].first), 0) << name;
        EXPECT_EQ(StateDifferences(plain[frame].second, states_.back()), "") << name;
    }
}

TEST(MeshCopies, DrawAsTheirOwnPointsSayAfterAnyOfThemChanges) {
    TStage stage;
    std::vector<TZylPrimitiveObj*> meshes;
    for (const double x : {-0.5, 0.5}) {
        auto& mesh = *meshes.emplace_back(&stage.Make<TZylPrimitiveObj>());
        BuildSampler(mesh, 7);
        mesh.Transformation().Translation().SetX(x);
        mesh.Transformation().Scale().SetAsMathVector({0.45, 0.45, 0.45});
    }
    const auto plainly = [&](TZylView* view) {
        for (TZylPrimitiveObj* mesh : meshes) RenderPlainly(*mesh, view);
    };
    const auto expectAlike = [&](const char* after) {
        stage.View.OnRender = plainly;
        const TShot plain = stage.Shot();
        stage.SetScene({meshes[0], meshes[1]});
        EXPECT_EQ(stage.Shot().Differences(plain), 0) << after;
    };
    expectAlike("the first frame");
    for (TZylMathVector& position : meshes[1]->Points().EditPositions()) position.y *= 0.5;
    expectAlike("positions edited");
    meshes[0]->Points().SetVector(3, daNormal, {0, 0, -1});
    expectAlike("a normal set");
    meshes[1]->GetPrimitive(2)->SetEnabled(false);
    meshes[0]->Points().SetRenderArrays({daVertex, daColor});
    expectAlike("a list off, the colours drawn");
}

/// A lit, coloured and textured sampler in which each point array, each kind of list and each part of a look shows,
/// some lists in outline, the first with its back faces culled. Its last list takes a point that is not there yet.
class MeshChange : public testing::Test {
protected:
    MeshChange() {
        light_.SetKind(lkDirection);
        light_.Direction().SetAsMathVector({-0.3, 0.4, 1});
        lit_.SetLighting(true);
        culled_.SetLighting(true);
        culled_.SetCullFace(cfBack);
        outlined_.SetLighting(true);
        outlined_.SetPolygonMode(pmLine);
        stage_.Camera.SetViewFar(4);
        materials_[1].ColorEmission().SetColor(0x602000);
        for (const auto& [texture, color] : {std::pair(&textures_[0], 0x4060FF), {&textures_[1], 0x802080}}) {
            *texture = &stage_.Make<TZylTexture>();
            (*texture)->Bitmap().SetPixels(2, 2, {clWhite, TColor(color), TColor(color), clWhite});
        }
        other_.Add(-0.5, -0.9, 0.2);
        item_.Point().SetAsMathVector({0.2, -0.6, 0.3});
        item_.Color().SetColor(clRed);
    }

    void MakeMesh() {
        delete mesh_;
        mesh_ = &stage_.Make<TZylPrimitiveObj>();
        BuildSampler(*mesh_, 5);
        Points().SetRenderArrays(Points().RenderArrays() + TZylArrays{daColor});
        mesh_->SetColorAsMaterial(cmDiffuse);
        mesh_->SetTextured(true);
        mesh_->SetTexture(textures_[0]);
        mesh_->SetMaterial(&materials_[0]);
        mesh_->SetAttributes(&lit_);
        List(0).SetAttributes(&culled_);
        for (const int outline : {2, 3, 4, 6}) List(outline).SetAttributes(&outlined_);
        mesh_->NewPrimitiveArray(GL_TRIANGLES).AddIndices({At(0, 2), At(8, 2), Points().Count()});
        mesh_->Transformation().Scale().SetAsMathVector({0.9, 0.9, 0.9});
        mesh_->Transformation().Rotation().SetAsMathVector({-20, 15, 0});
    }

    /// Drawn by the library, or the plain way from the mesh as it is now.
    TShot Shot(bool plainly) {
        stage_.View.OnRender = [this, plainly](TZylView* view) {
            light_.Render(view);
            if (plainly)
                RenderPlainly(*mesh_, view);
            else
                mesh_->Render(view);
        };
        return stage_.Shot();
    }

    TZylPrimitivePoints& Points() { return mesh_->Points(); }
    TZylPrimitiveArray& List(int i) { return *mesh_->GetPrimitive(i); }

    TStage stage_{120, 120};
    TZylLight& light_ = stage_.Make<TZylLight>();
    TZylAttributes& lit_ = stage_.Make<TZylAttributes>();
    TZylAttributes& culled_ = stage_.Make<TZylAttributes>();
    TZylAttributes& outlined_ = stage_.Make<TZylAttributes>();
    std::array<TZylMaterial, 2> materials_{TZylMaterial(nullptr), TZylMaterial(nullptr)};
    std::array<TZylTexture*, 2> textures_{};
    TZylPrimitivePoints other_;
    TZylPointItem item_;
    TZylPrimitiveObj* mesh_ = nullptr;
};

// Every public way of changing what a store or a list draws, each after a frame that has made the mesh's draw
// record: the next frame must show the change. The flag bytes are left out, since nothing draws them, and so are the
// edge flags: Mesa draws no edge whose flag is the 0xFF that the store keeps for true, so none of them shows.
TEST_F(MeshChange, ShowsInTheNextFrameWhateverChangesThePointsOrTheLists) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"SetCount", [this] { Points().SetCount(At(0, 6)); }},
        {"SetSize", [this] { Points().SetSize(At(0, 7)); }},
        {"SetDefineArrays", [this] { Points().SetDefineArrays(Points().DefineArrays() - TZylArrays{daColor}); }},
        {"SetRenderArrays", [this] { Points().SetRenderArrays(Points().RenderArrays() - TZylArrays{daNormal}); }},
        {"Add a position", [this] { Points().Add(0.3, -0.7, 0.1); }},
        {"Add vectors",
         [this] {
             Points().Add({0.3, -0.7, 0.1}, {0, 0, 1}, {0.5, 0.5, 0});
         }},
        {"Add an item", [this] { Points().Add(item_); }},
        {"Add a store", [this] { Points().Add(other_); }},
        {"Assign", [this] { Points().Assign(&other_); }},
        {"Delete", [this] { Points().Delete(2, 3); }},
        {"SetVector of a position",
         [this] {
             Points().SetVector(At(4, 7), daVertex, {0.2, 0.1, 0.6});
         }},
        {"SetVector of a normal",
         [this] {
             Points().SetVector(At(4, 7), daNormal, {1, 0, 0});
         }},
        {"SetVector of a texture coordinate",
         [this] {
             Points().SetVector(At(4, 7), daTexture, {0.6, 0.1, 0});
         }},
        {"SetValues of a position", [this] { Points().SetValues(At(3, 5), 1, daVertex, 0.9); }},
        {"SetValues of a colour", [this] { Points().SetValues(At(3, 5), 0, daColor, 1); }},
        {"SetPoint", [this] { Points().SetPoint(At(5, 3), item_); }},
        {"CopyPoint", [this] { Points().CopyPoint(At(0, 0), At(5, 3)); }},
        {"ClearArrays",
         [this] {
             Points().ClearArrays({daNormal, daColor});
         }},
        {"LiftPoint", [this] { Points().LiftPoint(At(4, 7), 0.5); }},
        {"ScalePoints", [this] { Points().ScalePoints(0.5, 1, 1); }},
        {"MovePoints", [this] { Points().MovePoints(0.2, 0, 0); }},
        {"EditPositions", [this] { Points().EditPositions()[At(8, 8)].y = 0; }},
        {"EditNormals",
         [this] {
             Points().EditNormals()[At(4, 7)] = {0, 1, 0};
         }},
        {"EditTexCoords",
         [this] {
             Points().EditTexCoords()[At(4, 7)] = {0.3, 0.3, 0};
         }},
        {"EditColors",
         [this] {
             Points().EditColors()[At(4, 7)] = {1, 0, 0, 1};
         }},
        {"SetCount of a list", [this] { List(4).SetCount(6); }},
        {"SetSize of a list", [this] { List(0).SetSize(9); }},
        {"SetIndices", [this] { List(0).SetIndices(1, At(8, 8)); }},
        {"EditIndices", [this] { List(0).EditIndices()[2] = At(8, 8); }},
        {"AddIndex", [this] { List(7).AddIndex(At(7, 8)); }},
        {"AddIndices",
         [this] {
             List(11).AddIndices({At(0, 8), At(0, 4), At(8, 4)});
         }},
        {"AddRange", [this] { List(9).AddRange(At(0, 3), 4); }},
        {"Add a list", [this] { List(0).Add(List(11), 1); }},
        {"Insert", [this] { List(10).Insert(2, At(4, 4)); }},
        {"Delete of a list", [this] { List(5).Delete(1, 3); }},
        {"SetType", [this] { List(9).SetType(GL_LINE_LOOP); }},
        {"SwitchToTriangles", [this] { List(3).SwitchToTriangles(); }},
        {"SwitchToQuads", [this] { List(4).SwitchToQuads(); }},
        {"Invert", [this] { List(0).Invert(); }},
        {"SetEnabled", [this] { List(1).SetEnabled(false); }},
        {"SetTextured", [this] { List(1).SetTextured(false); }},
        {"SetTexture", [this] { List(1).SetTexture(textures_[1]); }},
        {"SetAttributes", [this] { List(1).SetAttributes(&outlined_); }},
        {"SetMaterial", [this] { List(1).SetMaterial(&materials_[1]); }},
        {"Assign of a list", [this] { List(5).Assign(&List(1)); }},
        {"DeletePrimitiveArray", [this] { mesh_->DeletePrimitiveArray(1); }},
        {"NewPrimitiveArray", [this] { mesh_->NewPrimitiveArray(GL_POINTS).AddRange(0, At(8, 8)); }},
    };
    for (const auto& [name, change] : changes) {
        MakeMesh();
        const TShot before = Shot(false);
        change();
        const TShot after = Shot(false), expected = Shot(true);
        EXPECT_NE(expected, before) << name << " changes nothing that shows";
        EXPECT_EQ(after.Differences(expected), 0) << name;
    }
}

TEST(MeshRecording, DrawsFacesInTheModeThatItsReplayFindsUnlessItsListsHaveAttributes) {
    TStage stage;
    auto& outside = stage.Make<TZylAttributes>();
    auto& sphere = stage.Make<TZylSphere>();
    auto& node = stage.Make<TZylNode>();
    node.Add(&sphere);
    node.SetCached(true);
    stage.SetScene({&outside, &node});
    stage.Shot();
    outside.SetPolygonMode(pmLine);
    const TShot replayed = stage.Shot();
    node.SetCached(false);
    EXPECT_EQ(replayed, stage.Shot()) << "outlines without the edges inside the quads";
}

TEST(MeshRecording, LeavesTheEdgeFlagTrueWhateverItFoundAsADrawnMeshDoes) {
    TStage stage;
    auto& alone = stage.Make<TZylSphere>();
    auto& node = stage.Make<TZylNode>();
    for (int i = 0; i < 2; ++i) node.Add(&stage.Make<TZylSphere>());
    alone.SetCached(true);
    node.SetCached(true);
    std::array<GLboolean, 2> flags{};
    stage.View.OnRender = [&](TZylView* view) {
        for (const auto& [render, flag] : {std::pair<TZylRender*, GLboolean*>(&alone, &flags[0]), {&node, &flags[1]}}) {
            glEdgeFlag(GL_FALSE);
            render->Render(view);
            glGetBooleanv(GL_EDGE_FLAG, flag);
        }
    };
    for (const char* frame : {"recorded", "replayed"}) {
        stage.Shot();
        EXPECT_EQ(flags, (std::array<GLboolean, 2>{GL_TRUE, GL_TRUE})) << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, MeshReference,
    testing::Values(TLook{"LitAndSmooth", [](TZylAttributes& a) { a.SetCullFace(cfBack); }, {}},
                    TLook{"UnlitFlatAndColoured",
                          [](TZylAttributes& a) {
                              a.SetLighting(false);
                              a.SetShadeModel(smFlat);
                              a.SetPointSize(3);
                              a.SetLineWidth(2);
                          },
                          {daColor}},
                    TLook{"Textured", [](TZylAttributes& a) { a.SetCullFace(cfFront); }, {}, true},
                    TLook{"TransparentAndTwoSided",
                          [](TZylAttributes& a) {
                              a.SetTransparency(tmAlpha);
                              a.SetLightTwoSide(true);
                          },
                          {daColor, daTexture},
                          true},
                    TLook{"OutlinedWithEdgeFlags",
                          [](TZylAttributes& a) {
                              a.SetPolygonMode(pmLine);
                              a.SetLineStipple(lsDashDot);
                          },
                          {daEdgeFlag}},
                    TLook{"AsPoints", [](TZylAttributes& a) { a.SetPolygonMode(pmPoint); }, {daEdgeFlag}},
                    TLook{"Antialiased", [](TZylAttributes& a) { a.SetAntialiasing(true); }, {daColor}}),
    [](const testing::TestParamInfo<TLook>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace korvu
