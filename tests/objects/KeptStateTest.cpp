// What the library remembers of OpenGL's state to save calls, against code that it does not control: handlers that
// ask other views for frames or change meshes while the view picks, and a program's own classes and OpenGL calls.
// Wherever such code runs, and in every frame after it, OpenGL must be as if nothing had been remembered: every mesh
// has taken back its client arrays, so that all five are disabled and the edge flag is true; a material that is not
// the one rendered last sets all of its values; and faces are drawn in the polygon mode that is in force. Each scene
// is compared with one that remembers nothing: the same scene without the foreign code, drawn uncached, with its
// lists apart, or with the program's class drawn alone.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "objects/ZylShape.h"
#include "tests/support/GLState.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

/// The client arrays that are enabled in the current context, and a false edge flag; empty where every mesh has
/// taken back its arrays.
std::string ArraysLeft() {
    constexpr std::pair<GLenum, const char*> kArrays[] = {{GL_VERTEX_ARRAY, "vertex"},
                                                          {GL_NORMAL_ARRAY, "normal"},
                                                          {GL_COLOR_ARRAY, "colour"},
                                                          {GL_TEXTURE_COORD_ARRAY, "texture coordinate"},
                                                          {GL_EDGE_FLAG_ARRAY, "edge flag"}};
    std::string left;
    for (const auto& [array, name] : kArrays)
        if (glIsEnabled(array)) left += std::string(name) + " array enabled; ";
    GLboolean edgeFlag = GL_TRUE;
    glGetBooleanv(GL_EDGE_FLAG, &edgeFlag);
    if (!edgeFlag) left += "edge flag false; ";
    return left;
}

TShot Take(TStage& stage, bool window) { return window ? stage.WindowShot() : stage.Shot(); }

const char* Where(bool window) { return window ? "in a window" : "in a bitmap"; }

/// Balls of one radius share one shape, and so the arrays that they are drawn from.
TZylSphere& MakeBall(TStage& stage, double x, double y, double radius = 0.25) {
    auto& ball = stage.Make<TZylSphere>();
    ball.SetRadius(radius);
    ball.Transformation().Translation().SetAsMathVector({x, y, 0});
    return ball;
}

/// A ball with a colour for each point and edge flags, which hands over every array but the texture coordinates.
TZylSphere& MakePaintedBall(TStage& stage, TColor color, double x, double y) {
    TZylSphere& ball = MakeBall(stage, x, y);
    ball.Init();
    TZylPrimitivePoints& points = ball.Points();
    points.Define({daColor, daEdgeFlag});
    points.SetRenderArrays(points.RenderArrays() + TZylArrays{daColor, daEdgeFlag});
    std::ranges::fill(points.EditColors(), ColorParams(color));
    for (int i = 0; i < points.Count(); i += 2) points.SetEdgeFlag(i, false);
    return ball;
}

/// A square of one list that faces +Z.
TZylPrimitiveObj& MakeSquare(TStage& stage, double x, double y, double radius) {
    auto& square = stage.Make<TZylPrimitiveObj>();
    square.NewPrimitiveArray(GL_QUADS).AddRange(0, 4);
    for (const auto& [dx, dy] : {std::pair(-1, -1), {1, -1}, {1, 1}, {-1, 1}})
        square.Points().Add({x + dx * radius, y + dy * radius, 0}, {0, 0, 1}, {});
    square.SetInited(true);
    return square;
}

/// A directional light, which lights faces towards the camera fully, and lit attributes with large points.
struct TLitStage : TStage {
    TLitStage() {
        light.SetKind(lkDirection);
        lit.SetLighting(true);
        lit.SetPointSize(5);
    }

    /// The light and the attributes, then the components.
    void LitScene(const std::vector<TZylRender*>& scene) {
        View.OnRender = [this, scene](TZylView* view) {
            light.Render(view);
            lit.Render(view);
            for (TZylRender* component : scene) component->Render(view);
        };
    }

    TZylLight& light = Make<TZylLight>();
    TZylAttributes& lit = Make<TZylAttributes>();
};

// A handler in one view's frame asks another view for a frame.

/// Six balls in a node of the outer view, the second of which asks the other view for an image or a paint in its
/// handler. The other view draws a white ball there, and in the nested frame a ball and then a red ball with
/// colours, which ends that frame with the arrays of the red one as the library knows them.
struct TNestedFrames {
    TNestedFrames(bool outerWindow, bool innerWindow) : outerWindow(outerWindow), innerWindow(innerWindow) {
        if (outerWindow) outer.Open();
        if (innerWindow) other.Open();
        auto& node = outer.Make<TZylNode>();
        for (const double y : {0.5, -0.5})
            for (const double x : {-0.6, 0.0, 0.6}) node.Add(&MakeBall(outer, x, y));
        outer.SetScene({&node});
        node.GetItems(1)->OnBeforeRender = [this](TZylCustomView*) {
            if (nest) AskTheOtherView();
        };
        other.View.OnRender = [this](TZylView* view) {
            otherArrays.push_back(ArraysLeft());
            for (TZylRender* component : otherScene) component->Render(view);
            otherArrays.push_back(ArraysLeft());
        };
    }

    void AskTheOtherView() {
        const TGLState before = CaptureGLState();
        if (innerWindow) {
            other.View.Paint();
        } else {
            TBitmap bitmap(other.View.Width(), other.View.Height());
            EXPECT_TRUE(other.View.GetImage(&bitmap));
        }
        outerChanges = StateDifferences(before, CaptureGLState());
    }

    TShot Outer() { return Take(outer, outerWindow); }
    /// A frame of the other view on its own, of the kind that the handler asks for.
    TShot Other() { return Take(other, innerWindow); }

    bool outerWindow, innerWindow;
    TStage outer, other;
    TZylSphere& first = MakeBall(other, -0.5, 0);
    TZylSphere* red = &MakePaintedBall(other, clRed, 0.5, 0);
    TZylSphere& white = MakeBall(other, 0.5, 0);
    std::vector<TZylRender*> otherScene{&white};
    bool nest = false;
    /// What the nested frame has changed in the outer context.
    std::string outerChanges = "not nested";
    /// At the start and the end of each of the other view's frames.
    std::vector<std::string> otherArrays;
};

TEST(KeptState, ANestedFrameLeavesTheFrameAroundItAndTheOtherViewsContextAsIfNothingWereKept) {
    const std::vector<std::string> untouched{"", ""};
    for (const bool outerWindow : {false, true}) {
        for (const bool innerWindow : {false, true}) {
            for (const bool deleted : {false, true}) {
                SCOPED_TRACE(std::string(innerWindow ? "a paint" : "an image") + " of the other view " +
                             Where(outerWindow) + (deleted ? ", the red ball deleted before the next frame" : ""));
                TNestedFrames scene(outerWindow, innerWindow);
                const TShot whiteAlone = scene.Other();
                const TShot plain = scene.Outer();

                scene.nest = true;
                scene.otherScene = {&scene.first, scene.red};
                scene.otherArrays.clear();
                EXPECT_EQ(scene.Outer().Differences(plain), 0) << "the balls after the handler show";
                EXPECT_EQ(scene.outerChanges, "") << "the outer context after the nested frame";
                EXPECT_EQ(scene.otherArrays, untouched) << "the nested frame";

                if (deleted) delete std::exchange(scene.red, nullptr);
                scene.otherScene = {&scene.white};
                scene.otherArrays.clear();
                EXPECT_EQ(scene.Other().Differences(whiteAlone), 0) << "the white ball, white";
                EXPECT_EQ(scene.otherArrays, untouched) << "the other view's next frame";
            }
        }
    }
}

// A program's own class draws from client arrays of its own in its DoRender.

/// The positions of a program's own drawing, with room for as many points as a ball has, so that a mesh that draws
/// from them by mistake reads nothing beyond them.
struct TOwnArray {
    std::vector<GLfloat> Positions = std::vector<GLfloat>(3 * 128, 0.0F);
};

/// A point of the program's own, drawn as a program's class might draw it in its DoRender: from a vertex array of
/// its own and with a normal of its own, which leans away from the light, after what the base class draws if
/// `kBaseFirst`.
template <class Base, bool kBaseFirst>
class TOwnPoint : public Base, public TOwnArray {
public:
    using Base::Base;

protected:
    void DoRender(TZylCustomView* view) override {
        if constexpr (kBaseFirst) Base::DoRender(view);
        glNormal3f(0.6F, 0, 0.8F);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, Positions.data());
        glDrawArrays(GL_POINTS, 0, 1);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
};

/// Its point is at (-0.7, 0.7), and a ball's at the origin.
template <class T>
std::pair<TZylRender*, TOwnArray*> MakeOwn(TStage& stage) {
    T& own = stage.Make<T>();
    own.Positions[0] = -0.7F;
    own.Positions[1] = 0.7F;
    if constexpr (std::is_base_of_v<TZylSphere, T>) own.SetRadius(0.25);
    return {&own, &own};
}

TEST(KeptState, AProgramsOwnClassDrawsWithItsOwnArraysAndLeavesThemToIt) {
    constexpr int kPointX = 15, kPointY = 15;
    using TMake = std::pair<TZylRender*, TOwnArray*> (*)(TStage&);
    const std::pair<const char*, TMake> classes[] = {
        {"a render component", MakeOwn<TOwnPoint<TZylRender, true>>},
        {"an object", MakeOwn<TOwnPoint<TZylObject, true>>},
        {"a mesh class that draws only its point", MakeOwn<TOwnPoint<TZylPrimitiveObj, false>>},
        {"a ball that draws its point after itself", MakeOwn<TOwnPoint<TZylSphere, true>>},
    };
    for (const bool window : {false, true}) {
        TLitStage alone;
        alone.LitScene({MakeOwn<TOwnPoint<TZylObject, true>>(alone).first});
        const int litByItsNormal = Brightness(Take(alone, window).At(kPointX, kPointY));
        ASSERT_GT(litByItsNormal, 100);

        for (const auto& [name, make] : classes) {
            SCOPED_TRACE(std::string(name) + ' ' + Where(window));
            TLitStage stage;
            const auto [own, array] = make(stage);
            // Two balls before it, so that it draws where the library knows the arrays to be those of the second.
            const std::vector<TZylRender*> items = {&MakeBall(stage, -0.6, -0.6), &MakeBall(stage, 0, -0.6), own,
                                                    &MakeBall(stage, 0.6, -0.6), &MakeBall(stage, 0.6, 0.6)};

            // At the top level, where each render starts afresh.
            void* pointer = nullptr;
            std::string arrays = "not rendered";
            stage.View.OnRender = [&](TZylView* view) {
                stage.light.Render(view);
                stage.lit.Render(view);
                for (TZylRender* item : items) {
                    item->Render(view);
                    if (item != own) continue;
                    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
                    arrays = ArraysLeft();
                }
            };
            const TShot apart = Take(stage, window);
            EXPECT_EQ(Brightness(apart.At(kPointX, kPointY)), litByItsNormal) << "the point after the balls";
            EXPECT_EQ(pointer, static_cast<void*>(array->Positions.data())) << "the vertex pointer after it";
            EXPECT_EQ(arrays, "") << "the arrays after it";

            auto& node = stage.Make<TZylNode>();
            for (TZylRender* item : items) node.Add(item);
            stage.LitScene({&node});
            const TShot inNode = Take(stage, window);
            EXPECT_EQ(Brightness(inNode.At(kPointX, kPointY)), litByItsNormal) << "the point in a node";
            EXPECT_EQ(inNode.Differences(apart), 0) << "the balls after it in a node";
        }
    }
}

// The handler of selection names runs while the meshes draw, and is the program's code like any other.

TEST(KeptState, ASelectionNameHandlerFindsTheArraysOfTheMeshBeforeTakenBack) {
    TStage stage;
    auto& node = stage.Make<TZylNode>();
    node.Add(&MakePaintedBall(stage, clRed, -0.3, 0));
    node.Add(&MakeBall(stage, 0.3, 0));
    stage.SetScene({&node});
    stage.Open();
    // At the name of each ball, which comes before the names of its lists.
    std::vector<std::string> found;
    stage.View.OnNextID = [&](TObject*, int num) {
        if (num == -1) found.push_back(ArraysLeft());
    };
    const std::vector<std::string> untouched{"", ""};
    TZylSelectionList hits;
    stage.View.GetSelection(50, 50, hits);
    EXPECT_EQ(found, untouched) << "while selecting";
    found.clear();
    TZylMathVector point;
    stage.View.GetPoint(50, 50, point);
    EXPECT_EQ(found, untouched) << "while finding a point";
}

/// Two squares side by side, in a list each, and a handler of selection names that shrinks the mesh at the name
/// of one of the lists.
struct TShrinkingMesh {
    TShrinkingMesh(int named, const std::function<void(TZylPrimitiveObj&)>& shrink) {
        for (const double x : {-0.5, 0.5}) {
            mesh.NewPrimitiveArray(GL_QUADS).AddRange(mesh.Points().Count(), 4);
            for (const auto& [dx, dy] : {std::pair(-0.4, -0.4), {0.4, -0.4}, {0.4, 0.4}, {-0.4, 0.4}})
                mesh.Points().Add({x + dx, dy, 0}, {0, 0, 1}, {});
        }
        mesh.SetInited(true);
        stage.SetScene({&mesh});
        stage.Open();
        stage.View.OnNextID = [this, named, shrink](TObject* object, int num) {
            if (object == &mesh && num == named) shrink(mesh);
        };
    }

    /// The hits of a selection at the left square, and then of one at the right square.
    std::pair<int, int> Hits() {
        std::pair<int, int> hits;
        for (const auto& [x, count] : {std::pair(25, &hits.first), {75, &hits.second}}) {
            TZylSelectionList list;
            stage.View.GetSelection(x, 50, list);
            *count = list.Count();
        }
        return hits;
    }

    TStage stage;
    TZylPrimitiveObj& mesh = stage.Make<TZylPrimitiveObj>();
};

// The lists that a handler of selection names deletes are not drawn. Should the mesh read them all the same, the
// process would end, so each selection runs in a process of its own, which tells whether it came back and what it hit.
TEST(KeptState, ASelectionNameHandlerMayDeleteTheListsThatAreAboutToBeDrawn) {
    // That process starts afresh, with a connection of its own to the display, rather than as a copy of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase {
        const char* Name;
        int Named;
        std::function<void(TZylPrimitiveObj&)> Shrink;
        /// At the left square, where the first selection deletes the lists, and then at the right square.
        std::pair<int, int> Hits;
    };
    const TCase cases[] = {
        {"all of them at the name of the first", 0, [](TZylPrimitiveObj& mesh) { mesh.ClearPrimitives(); }, {0, 0}},
        {"the last one at its name", 1, [](TZylPrimitiveObj& mesh) { mesh.DeletePrimitiveArray(1); }, {1, 0}},
    };
    for (const TCase& selection : cases) {
        SCOPED_TRACE(selection.Name);
        const auto pickAndTell = [&selection] {
            TShrinkingMesh scene(selection.Named, selection.Shrink);
            const std::pair<int, int> found = scene.Hits();
            std::cerr << "hits " << found.first << " and " << found.second << '\n';
            std::_Exit(found == selection.Hits ? 0 : 1);
        };
        EXPECT_EXIT(pickAndTell(), testing::ExitedWithCode(0), "")
            << "the selection comes back, and hits nothing that the handler has deleted";
    }
}

// The program's own OpenGL calls between components, or in a handler.

/// Runs a case with the program's call made between two renders at the top level and in the handler of the mesh
/// after them, in a bitmap and in a window.
void ForEachPlaceOfTheCall(const std::function<void(bool window, bool inHandler)>& run) {
    for (const bool window : {false, true}) {
        for (const bool inHandler : {false, true}) {
            SCOPED_TRACE(std::string(inHandler ? "in a handler " : "between two renders ") + Where(window));
            run(window, inHandler);
        }
    }
}

TEST(KeptState, AProgramsOwnMaterialCallDoesNotOutliveTheNextMaterial) {
    const auto greenEmission = [] {
        constexpr GLfloat kGreen[] = {0, 1, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kGreen);
    };
    ForEachPlaceOfTheCall([&](bool window, bool inHandler) {
        // Two materials that differ only in their diffuse colour.
        TLitStage stage;
        auto& red = stage.Make<TZylMaterial>();
        auto& blue = stage.Make<TZylMaterial>();
        red.ColorDiffuse().SetColor(clRed);
        blue.ColorDiffuse().SetColor(clBlue);
        TZylPrimitiveObj& left = MakeSquare(stage, -0.5, 0, 0.4);
        TZylPrimitiveObj& right = MakeSquare(stage, 0.5, 0, 0.4);
        left.SetMaterial(&red);
        right.SetMaterial(&blue);
        bool call = false;
        if (inHandler)
            right.OnBeforeRender = [&](TZylCustomView*) {
                if (call) greenEmission();
            };
        std::array<GLfloat, 4> emission{};
        stage.View.OnRender = [&](TZylView* view) {
            stage.light.Render(view);
            stage.lit.Render(view);
            left.Render(view);
            if (call && !inHandler) greenEmission();
            right.Render(view);
            glGetMaterialfv(GL_FRONT, GL_EMISSION, emission.data());
        };
        const TShot plain = Take(stage, window);
        call = true;
        EXPECT_EQ(Take(stage, window).Differences(plain), 0);
        EXPECT_EQ(emission, (std::array<GLfloat, 4>{0, 0, 0, 1})) << "the emission after the blue material";
    });
}

/// Two lists of one look in one mesh, or in a mesh each, which a mesh merges into one call.
using TAddList = std::function<void(TZylPrimitiveObj& mesh, double x)>;

void AddHexagon(TZylPrimitiveObj& mesh, double x) {
    TZylPrimitiveArray& list = mesh.NewPrimitiveArray(GL_POLYGON);
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = corner * std::numbers::pi / 3;
        list.AddIndex(mesh.Points().Add({x + 0.35 * std::cos(angle), 0.35 * std::sin(angle), 0}, {0, 0, 1}, {}));
    }
    mesh.SetInited(true);
}

/// A flat strip whose every quad is turned half over, so that its two triangles cover some pixels both, with a
/// colour for each point: the triangle drawn first keeps those pixels.
void AddTwistedStrip(TZylPrimitiveObj& mesh, double x) {
    TZylPrimitivePoints& points = mesh.Points();
    points.Define({daColor});
    points.SetRenderArrays(points.RenderArrays() + TZylArrays{daColor});
    TZylPrimitiveArray& list = mesh.NewPrimitiveArray(GL_QUAD_STRIP);
    for (int corner = 0; corner < 8; ++corner) {
        const int column = corner / 2;
        const bool high = (corner + column) % 2 != 0;
        const int point = points.Add({x - 0.3 + 0.2 * column, high ? 0.3 : -0.3, 0}, {0, 0, 1}, {});
        for (int channel = 0; channel < 3; ++channel)
            points.SetValues(point, channel, daColor, (corner + channel) % 3 == 0 ? 1.0 : 0.2);
        list.AddIndex(point);
    }
    mesh.SetInited(true);
}

TEST(KeptState, AProgramsOwnStateOfFacesShowsInWhatAMeshDrawsInOneCall) {
    struct TCase {
        const char* Name;
        TAddList Add;
        std::function<void(TZylAttributes&)> Set;
        std::function<void()> Call;
    };
    const TCase cases[] = {
        {"a polygon mode of lines: outlines without diagonals", AddHexagon, [](TZylAttributes&) {},
         [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
        {"no culling: both halves of each twisted quad, in the driver's order", AddTwistedStrip,
         [](TZylAttributes& attributes) { attributes.SetCullFace(cfBack); }, [] { glDisable(GL_CULL_FACE); }},
    };
    for (const TCase& state : cases) {
        SCOPED_TRACE(state.Name);
        ForEachPlaceOfTheCall([&](bool window, bool inHandler) {
            // The attributes of the lists are the ones rendered last when the program makes its call.
            TStage stage;
            auto& attributes = stage.Make<TZylAttributes>();
            state.Set(attributes);
            TZylPrimitiveObj& first = MakeSquare(stage, 0, 0.8, 0.1);
            first.SetAttributes(&attributes);
            auto& together = stage.Make<TZylPrimitiveObj>();
            const std::array apart{&stage.Make<TZylPrimitiveObj>(), &stage.Make<TZylPrimitiveObj>()};
            state.Add(together, -0.45);
            state.Add(together, 0.45);
            state.Add(*apart[0], -0.45);
            state.Add(*apart[1], 0.45);
            for (TZylPrimitiveObj* mesh : {&together, apart[0], apart[1]}) {
                mesh->SetAttributes(&attributes);
                if (inHandler) mesh->OnBeforeRender = [&](TZylCustomView*) { state.Call(); };
            }
            const auto scene = [&](const std::vector<TZylPrimitiveObj*>& meshes) {
                stage.View.OnRender = [&, meshes](TZylView* view) {
                    first.Render(view);
                    if (!inHandler) state.Call();
                    for (TZylPrimitiveObj* mesh : meshes) mesh->Render(view);
                };
            };
            scene({apart[0], apart[1]});
            const TShot reference = Take(stage, window);
            scene({&together});
            EXPECT_EQ(Take(stage, window).Differences(reference), 0);
        });
    }
}

// A cached node records its meshes under the state in force then, and replays them under the state in force later.

TEST(KeptState, ACachedNodeReplaysListsWithAttributesThatAreOffInTheModeInForce) {
    for (const bool window : {false, true}) {
        SCOPED_TRACE(Where(window));
        TStage stage;
        auto& before = stage.Make<TZylAttributes>();
        auto& off = stage.Make<TZylAttributes>();
        off.SetEnabled(false);
        auto& node = stage.Make<TZylNode>();
        TZylSphere& ball = MakeBall(stage, 0, 0, 0.8);
        ball.Transformation().Rotation().SetX(60);
        ball.SetAttributes(&off);
        node.Add(&ball);
        node.SetCached(true);
        stage.SetScene({&before, &node});
        Take(stage, window);
        before.SetPolygonMode(pmLine);
        const TShot replayed = Take(stage, window);
        node.SetCached(false);
        EXPECT_EQ(replayed.Differences(Take(stage, window)), 0) << "outlines of quads, not of triangles";
    }
}

}  // namespace
}  // namespace korvu
