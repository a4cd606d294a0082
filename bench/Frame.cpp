// One scene of many small meshes, drawn by the library, by hand with the same OpenGL calls, and by another scene
// graph, each in a window of its own in the same process. The frame by hand is the anchor of the library's frame,
// cached or not, as it is the frame that a program would write without a scene graph.
//
// The scene: 2,000 custom meshes that hold the same sphere of 92 points (a list of triangles for the caps and ten
// quad strips), each moved to its own place and turned by 40 degrees about (1, 1, 0), in one of two materials, under
// one light, with back faces culled, seen by an orthographic camera. Each mesh holds the attributes that light it
// and cull its back faces, or else the attributes are rendered once before the node, as a program lights a whole
// scene.

#include <algorithm>
#include <map>
#include <ranges>

#include "bench/Figure.h"
#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylCustomObj.h"
#include "objects/ZylShape.h"

#ifdef KORVU_HAVE_OSG
#include <osg/CullFace>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LightModel>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgViewer/Viewer>
#endif

namespace korvu {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kColumns = 50, kRows = 40;
constexpr double kSpacing = 2.2;
constexpr float kShown = 90, kEye = 50, kNear = 10, kFar = 100;
constexpr double kTurn = 40;
constexpr TZylMathVector kTurnAxis{1, 1, 0};
constexpr TZylMathVector kLightDirection{-0.4, 0.5, 1};
constexpr TColor kDiffuse[] = {0x2060E0, 0xE08020};

using TPicture = std::vector<TColor>;

TPicture ReadPicture() {
    TPicture pixels(kWidth * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// A sphere of ten slices and ten stacks with its coincident points made one, so that the caps and the strips
/// share them.
void BuildWeldedSphere(TZylPrimitiveObj& mesh) {
    TZylSphere sphere(nullptr);
    sphere.Init();
    const iArray master = sphere.CalcMaster(SharedPosition);
    std::vector<int> number(master.size(), -1);
    for (int i = 0; i < std::ssize(master); ++i)
        if (master[i] == i)
            number[i] = mesh.Points().Add(sphere.Points().Positions()[i], sphere.Points().Normals()[i], ZEROVEC);
    for (int i = 0; i < sphere.PrimitiveCount(); ++i) {
        const TZylPrimitiveArray& list = *sphere.GetPrimitive(i);
        TZylPrimitiveArray& welded = mesh.NewPrimitiveArray(list.Type());
        for (const int index : list.Indices()) welded.AddIndex(number[master[index]]);
    }
    mesh.SetInited(true);
    if (mesh.Points().Count() != 92 || mesh.PrimitiveCount() != 11) throw std::runtime_error("not the sphere meant");
}

TZylMathVector PlaceOf(int i) {
    return ToVec(i % kColumns - (kColumns - 1) / 2.0, i / kColumns - (kRows - 1) / 2.0, 0) * kSpacing;
}

/// How the library draws the scene.
struct TLibraryWay {
    bool Cached = false;
    /// The attributes are rendered before the node rather than held by each mesh.
    bool SceneAttributes = false;
};

class TLibraryScene {
public:
    TLibraryScene(TForm& form, TLibraryWay way) {
        attributes_.SetLighting(true);
        attributes_.SetCullFace(cfBack);
        light_.SetKind(lkDirection);
        light_.Direction().SetAsMathVector(kLightDirection);
        for (int i = 0; i < 2; ++i) materials_[i].ColorDiffuse().SetColor(kDiffuse[i]);
        TZylPrimitiveObj sphere(nullptr);
        BuildWeldedSphere(sphere);
        for (int i = 0; i < kColumns * kRows; ++i) AddMesh(sphere, i, way.SceneAttributes ? nullptr : &attributes_);
        node_.SetCached(way.Cached);

        camera_.Transformation().Translation().SetZ(kEye);
        camera_.SetViewNear(kNear);
        camera_.SetViewFar(kFar);
        camera_.SetViewWidth(kShown);
        camera_.SetViewHeight(kShown);
        view_.SetParent(&form);
        view_.SetBounds(0, 0, kWidth, kHeight);
        view_.SetCamera(&camera_);
        view_.OnRender = [this, way](TZylView* view) {
            light_.Render(view);
            if (way.SceneAttributes) attributes_.Render(view);
            node_.Render(view);
            finish_();
        };
    }

    const std::vector<TZylCustomObj*>& Meshes() const { return meshes_; }
    TZylLight& Light() { return light_; }

    void Frame(std::function<void()> finish) {
        finish_ = std::move(finish);
        view_.Paint();
        finish_ = glFinish;
    }

private:
    void AddMesh(const TZylPrimitiveObj& sphere, int i, TZylAttributes* attributes) {
        auto* const mesh = meshes_.emplace_back(new TZylCustomObj(&node_));
        mesh->Assign(&sphere);
        mesh->Transformation().Translation().SetAsMathVector(PlaceOf(i));
        mesh->Transformation().TurnVec(kTurn, Normalized(kTurnAxis));
        mesh->SetMaterial(&materials_[i % 2]);
        mesh->SetAttributes(attributes);
        node_.Add(mesh);
    }

    TZylAttributes attributes_{nullptr};
    TZylLight light_{nullptr};
    TZylMaterial materials_[2]{TZylMaterial(nullptr), TZylMaterial(nullptr)};
    TZylNode node_{nullptr};
    std::vector<TZylCustomObj*> meshes_;
    TZylOrthographicCamera camera_{nullptr};
    TZylView view_{nullptr};
    std::function<void()> finish_ = glFinish;
};

/// A window of its own with an OpenGL context, beside the library's view.
class TRivalWindow : public TCustomControl {
public:
    TRivalWindow(TForm& form, int left) : TCustomControl(nullptr) {
        SetParent(&form);
        SetBounds(left, 0, kWidth, kHeight);
    }
    ~TRivalWindow() override { DestroyHandle(); }

    /// Draws, lets `finish` see the picture, and shows it.
    void Frame(const std::function<void()>& finish) {
        if (!context_ || !context_->MakeCurrent()) throw std::runtime_error("there is no OpenGL window");
        Draw();
        finish();
        context_->SwapBuffers();
        TGLContext::ReleaseCurrent();
    }

protected:
    virtual void Draw() = 0;
    /// With the context current.
    virtual void Release() {}

private:
    void CreateWnd() override {
        context_ =
            TGLContext::ForWindow(*this, PixelFormats().at(ChoosePixelFormat({.DepthBits = 32, .StencilBits = 1})));
    }
    void DestroyWnd() override {
        if (context_ && context_->MakeCurrent()) Release();
        context_.reset();
    }

    std::unique_ptr<TGLContext> context_;
};

/// The library's frame written out by hand, with the calls that the library makes for it, but from one array of
/// points that all meshes share.
class THandWrittenScene : public TRivalWindow {
public:
    /// Draws from the arrays of the first mesh, which must outlive it.
    THandWrittenScene(TForm& form, TLibraryScene& library) : TRivalWindow(form, kWidth) {
        const TZylCustomObj& first = *library.Meshes().front();
        positions_ = first.Points().Positions().data();
        normals_ = first.Points().Normals().data();
        for (int i = 0; i < first.PrimitiveCount(); ++i)
            lists_.emplace_back(first.GetPrimitive(i)->Type(), first.GetPrimitive(i)->Indices());
        for (const TZylCustomObj* mesh : library.Meshes()) places_.push_back(PlacementOf(*mesh));
        const TZylMathVector direction = library.Light().Direction().AsMathVector();
        lightPosition_ = {static_cast<float>(direction.x), static_cast<float>(direction.y),
                          static_cast<float>(direction.z), 0};
    }

private:
    /// A translation, and turns about the Y, X and Z axes.
    struct TPlacement {
        std::array<float, 3> Translation;
        std::array<float, 3> Turns;
        TZylColorParams Diffuse;
    };

    static TPlacement PlacementOf(const TZylCustomObj& mesh) {
        const TZylTransformation& placement = mesh.Transformation();
        if (placement.Order() != toTraRotSca || placement.Rotation().Order() != roYXZ || !placement.Scale().Empty())
            throw std::runtime_error("a placement that the hand-written frame does not make");
        const TZylRotation& turn = placement.Rotation();
        return {{placement.Translation().X(), placement.Translation().Y(), placement.Translation().Z()},
                {turn.Y(), turn.X(), turn.Z()},
                mesh.Material()->ColorDiffuse().GetParams()};
    }

    void Draw() override {
        BeginFrame();
        DrawMeshes();
    }

    void BeginFrame() const {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double right = static_cast<double>(kWidth) / kHeight * kShown / 2;
        glOrtho(-right, right, -kShown / 2.0, kShown / 2.0, kNear, kFar);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -kEye);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const GLenum capability : {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0, GL_CULL_FACE}) glEnable(capability);
        glLightfv(GL_LIGHT0, GL_POSITION, lightPosition_.data());
    }

    void DrawMeshes() const {
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glNormalPointer(GL_DOUBLE, 0, normals_);
        glVertexPointer(3, GL_DOUBLE, 0, positions_);
        constexpr std::array<std::array<GLfloat, 3>, 3> kAxes{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
        for (const auto& [translation, turns, diffuse] : places_) {
            glPushMatrix();
            glTranslatef(translation[0], translation[1], translation[2]);
            for (int axis = 0; axis < 3; ++axis)
                if (turns[axis] != 0) glRotatef(turns[axis], kAxes[axis][0], kAxes[axis][1], kAxes[axis][2]);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.data());
            for (const auto& [type, indices] : lists_)
                glDrawElements(type, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
            glPopMatrix();
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    const void* positions_;
    const void* normals_;
    std::vector<std::pair<GLenum, std::span<const int>>> lists_;
    std::vector<TPlacement> places_;
    std::array<GLfloat, 4> lightPosition_;
};

void ExpectSpheres(const TPicture& picture) {
    if (std::ranges::count(picture, picture.front()) > kWidth * kHeight / 2)
        throw std::runtime_error("the spheres are missing");
}

/// Opens the form and the windows on it.
void ShowForm(TForm& form, int windows) {
    form.SetBounds(0, 0, windows * kWidth, kHeight);
    form.Show();
    for (double waited = 0; !form.Active() && waited < 5;) waited += Seconds([] { Application()->ProcessMessages(); });
}

void CompareWithHandWritten(TFigure& figure, TLibraryWay way) {
    TForm form(nullptr);
    TLibraryScene library(form, way);
    THandWrittenScene byHand(form, library);
    ShowForm(form, 2);

    figure.Runs = 31;
    figure.Compare(Timed([&] { library.Frame(glFinish); }), Timed([&] { byHand.Frame(glFinish); }));

    TPicture ours, theirs;
    library.Frame([&] { ours = ReadPicture(); });
    byHand.Frame([&] { theirs = ReadPicture(); });
    if (ours != theirs) throw std::runtime_error("the two pictures differ");
    ExpectSpheres(ours);
}

#ifdef KORVU_HAVE_OSG

/// The same scene as another scene graph draws it, as it comes: one geometry that every sphere shares, a transform
/// for each, and a state set for each material.
class TOsgScene : public TRivalWindow {
public:
    /// Takes the mesh of the first of the library's meshes.
    TOsgScene(TForm& form, TLibraryScene& library) : TRivalWindow(form, kWidth) {
        viewer_.setThreadingModel(osgViewer::Viewer::SingleThreaded);
        viewer_.setUpViewerAsEmbeddedInWindow(0, 0, kWidth, kHeight);
        viewer_.setLightingMode(osg::View::NO_LIGHT);
        osg::Camera& camera = *viewer_.getCamera();
        const double right = static_cast<double>(kWidth) / kHeight * kShown / 2;
        camera.setProjectionMatrixAsOrtho(-right, right, -kShown / 2.0, kShown / 2.0, kNear, kFar);
        camera.setViewMatrix(osg::Matrix::translate(0, 0, -kEye));
        camera.setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        camera.setCullingMode(camera.getCullingMode() & ~osg::CullSettings::SMALL_FEATURE_CULLING);
        camera.setClearColor({0, 0, 0, 1});
        viewer_.setSceneData(Scene(library));
    }

private:
    static osg::Vec3 ToOsg(const TZylMathVector& v) {
        return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    }
    static osg::Vec4 ToOsg(const TZylColorParams& color) { return {color[0], color[1], color[2], color[3]}; }

    static osg::ref_ptr<osg::Geode> Sphere(const TZylPrimitiveObj& mesh) {
        osg::ref_ptr<osg::Vec3Array> positions = new osg::Vec3Array, normals = new osg::Vec3Array;
        for (const TZylMathVector& position : mesh.Points().Positions()) positions->push_back(ToOsg(position));
        for (const TZylMathVector& normal : mesh.Points().Normals()) normals->push_back(ToOsg(normal));
        osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
        geometry->setVertexArray(positions);
        geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
        for (int i = 0; i < mesh.PrimitiveCount(); ++i) {
            const std::span<const int> indices = mesh.GetPrimitive(i)->Indices();
            geometry->addPrimitiveSet(
                new osg::DrawElementsUInt(mesh.GetPrimitive(i)->Type(), indices.begin(), indices.end()));
        }
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(geometry);
        return geode;
    }

    static osg::ref_ptr<osg::StateSet> Look(TZylMaterial& material) {
        osg::ref_ptr<osg::Material> parts = new osg::Material;
        const auto face = osg::Material::FRONT_AND_BACK;
        parts->setAmbient(face, ToOsg(material.ColorAmbient().GetParams()));
        parts->setDiffuse(face, ToOsg(material.ColorDiffuse().GetParams()));
        parts->setSpecular(face, ToOsg(material.ColorSpecular().GetParams()));
        parts->setEmission(face, ToOsg(material.ColorEmission().GetParams()));
        parts->setShininess(face, static_cast<float>(material.Shininess()));
        osg::ref_ptr<osg::StateSet> look = new osg::StateSet;
        look->setAttribute(parts);
        return look;
    }

    static osg::ref_ptr<osg::Group> Scene(TLibraryScene& library) {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::StateSet& state = *root->getOrCreateStateSet();
        state.setMode(GL_LIGHTING, osg::StateAttribute::ON);
        state.setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK));
        osg::ref_ptr<osg::LightModel> model = new osg::LightModel;
        model->setAmbientIntensity({0.2F, 0.2F, 0.2F, 1});
        state.setAttribute(model);

        osg::ref_ptr<osg::Light> light = new osg::Light(0);
        light->setPosition(osg::Vec4(ToOsg(library.Light().Direction().AsMathVector()), 0));
        light->setAmbient(ToOsg(library.Light().ColorAmbient().GetParams()));
        light->setDiffuse(ToOsg(library.Light().ColorDiffuse().GetParams()));
        light->setSpecular(ToOsg(library.Light().ColorSpecular().GetParams()));
        osg::ref_ptr<osg::LightSource> source = new osg::LightSource;
        source->setLight(light);
        source->setStateSetModes(state, osg::StateAttribute::ON);
        root->addChild(source);

        const osg::ref_ptr<osg::Geode> sphere = Sphere(*library.Meshes().front());
        std::map<const TZylMaterial*, osg::ref_ptr<osg::StateSet>> looks;
        for (const TZylCustomObj* mesh : library.Meshes()) {
            osg::ref_ptr<osg::StateSet>& look = looks[mesh->Material()];
            if (!look) look = Look(*mesh->Material());
            TZylMatrix placement;
            placement.SetIdentityMatrix();
            mesh->Transformation().CalcMatrix(placement);
            osg::ref_ptr<osg::MatrixTransform> transform =
                new osg::MatrixTransform(osg::Matrixd(placement.Values().data()));
            transform->setStateSet(look);
            transform->addChild(sphere);
            root->addChild(transform);
        }
        return root;
    }

    void Draw() override { viewer_.frame(); }

    void Release() override { viewer_.getCamera()->getGraphicsContext()->releaseContext(); }

    osgViewer::Viewer viewer_;
};

/// Two renderers that round differently may differ by a level here and there; a sphere that is missing, or lit or
/// coloured otherwise, differs by more.
void ExpectAlike(const TPicture& ours, const TPicture& theirs) {
    const auto differ = [](TColor a, TColor b) {
        return std::abs(int{GetRValue(a)} - GetRValue(b)) > 2 || std::abs(int{GetGValue(a)} - GetGValue(b)) > 2 ||
               std::abs(int{GetBValue(a)} - GetBValue(b)) > 2;
    };
    const auto different =
        std::ranges::count_if(std::views::iota(0, kWidth * kHeight), [&](int i) { return differ(ours[i], theirs[i]); });
    if (different > kWidth * kHeight / 1000)
        throw std::runtime_error("the two pictures differ in " + std::to_string(different) + " pixels");
}

void CompareWithOsg(TFigure& figure) {
    TForm form(nullptr);
    TLibraryScene library(form, {});
    TOsgScene osg(form, library);
    ShowForm(form, 2);

    figure.Runs = 31;
    figure.Compare(Timed([&] { library.Frame(glFinish); }), Timed([&] { osg.Frame(glFinish); }));

    TPicture ours, theirs;
    library.Frame([&] { ours = ReadPicture(); });
    osg.Frame([&] { theirs = ReadPicture(); });
    ExpectAlike(ours, theirs);
    ExpectSpheres(theirs);
}

#else

void CompareWithOsg(TFigure&) { throw ESkipped("libopenscenegraph-dev is not installed"); }

#endif

const bool registered =
    RegisterFigure("frame", 0.80, [](TFigure& figure) { CompareWithHandWritten(figure, {}); }) &&
    RegisterFigure("frame-cached", 0.80, [](TFigure& figure) { CompareWithHandWritten(figure, {.Cached = true}); }) &&
    RegisterFigure(
        "frame-cached-scene-attributes", 0.80,
        [](TFigure& figure) { CompareWithHandWritten(figure, {.Cached = true, .SceneAttributes = true}); }) &&
    RegisterFigure("frame-osg", 1.25, CompareWithOsg);

}  // namespace
}  // namespace korvu
