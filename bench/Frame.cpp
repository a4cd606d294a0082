// A scene of many small meshes through the library, against the same draw calls written by hand in a window of
// their own.

#include <algorithm>

#include "bench/Figure.h"
#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylShape.h"

namespace korvu {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kColumns = 50, kRows = 40;
constexpr float kSpacing = 2.2F, kEyeDistance = 110, kNear = 10, kFar = 200;
constexpr TColor kDiffuse[] = {0x2060E0, 0xE08020};

std::vector<TColor> ReadPicture() {
    std::vector<TColor> pixels(kWidth * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class TLibraryScene {
public:
    TLibraryScene(TForm& form, bool cached) {
        lit_.SetLighting(true);
        light_.SetKind(lkDirection);
        for (int i = 0; i < 2; ++i) materials_[i].ColorDiffuse().SetColor(kDiffuse[i]);
        for (int i = 0; i < kColumns * kRows; ++i) AddSphere(i % kColumns, i / kColumns, materials_[i % 2]);
        node_.SetCached(cached);

        camera_.Transformation().Translation().SetZ(kEyeDistance);
        camera_.SetViewNear(kNear);
        camera_.SetViewFar(kFar);
        view_.SetParent(&form);
        view_.SetBounds(0, 0, kWidth, kHeight);
        view_.SetCamera(&camera_);
        view_.OnRender = [this](TZylView* view) {
            light_.Render(view);
            lit_.Render(view);
            node_.Render(view);
            finish_();
        };
    }

    const std::vector<TZylSphere*>& Spheres() const { return spheres_; }

    void Frame(std::function<void()> finish) {
        finish_ = std::move(finish);
        view_.Paint();
        finish_ = glFinish;
    }

private:
    void AddSphere(int column, int row, TZylMaterial& material) {
        TZylSphere* const sphere = spheres_.emplace_back(new TZylSphere(&node_));
        sphere->Transformation().Translation().SetAsMathVector(
            ToVec(column - (kColumns - 1) / 2.0, row - (kRows - 1) / 2.0, 0) * kSpacing);
        sphere->SetMaterial(&material);
        sphere->Init();
        node_.Add(sphere);
    }

    TZylAttributes lit_{nullptr};
    TZylLight light_{nullptr};
    TZylMaterial materials_[2]{TZylMaterial(nullptr), TZylMaterial(nullptr)};
    TZylNode node_{nullptr};
    std::vector<TZylSphere*> spheres_;
    TZylPerspectiveCamera camera_{nullptr};
    TZylView view_{nullptr};
    std::function<void()> finish_ = glFinish;
};

class THandWrittenScene : public TCustomControl {
public:
    /// Draws from the arrays of the spheres, which must outlive it.
    THandWrittenScene(TForm& form, const std::vector<TZylSphere*>& spheres, bool cached)
        : TCustomControl(nullptr), cached_(cached) {
        for (const TZylSphere* sphere : spheres) {
            TMesh& mesh = meshes_.emplace_back(TMesh{sphere->Transformation().Translation().AsMathVector(),
                                                     sphere->Material()->ColorDiffuse().GetParams(),
                                                     sphere->Points().Positions().data(),
                                                     sphere->Points().Normals().data(),
                                                     {}});
            for (int i = 0; i < sphere->PrimitiveCount(); ++i)
                mesh.Lists.emplace_back(sphere->GetPrimitive(i)->Type(), sphere->GetPrimitive(i)->Indices());
        }
        SetParent(&form);
        SetBounds(kWidth, 0, kWidth, kHeight);
    }
    ~THandWrittenScene() override { DestroyHandle(); }

    void Frame(const std::function<void()>& finish) {
        if (!context_ || !context_->MakeCurrent()) throw std::runtime_error("there is no OpenGL window");
        BeginFrame();
        if (cached_)
            CallList();
        else
            DrawMeshes();
        finish();
        context_->SwapBuffers();
        TGLContext::ReleaseCurrent();
    }

private:
    struct TMesh {
        TZylMathVector Place;
        TZylColorParams Diffuse;
        const void* Positions;
        const void* Normals;
        std::vector<std::pair<GLenum, std::span<const int>>> Lists;
    };

    void CreateWnd() override {
        context_ =
            TGLContext::ForWindow(*this, PixelFormats().at(ChoosePixelFormat({.DepthBits = 32, .StencilBits = 1})));
    }
    void DestroyWnd() override {
        if (list_ != 0 && context_->MakeCurrent()) glDeleteLists(list_, 1);
        context_.reset();
    }

    static void BeginFrame() {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, double{kWidth} / kHeight, kNear, kFar);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -kEyeDistance);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const GLenum capability : {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0}) glEnable(capability);
    }

    void DrawMeshes() const {
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (const TMesh& mesh : meshes_) {
            glPushMatrix();
            glTranslated(mesh.Place.x, mesh.Place.y, mesh.Place.z);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, mesh.Diffuse.data());
            glNormalPointer(GL_DOUBLE, 0, mesh.Normals);
            glVertexPointer(3, GL_DOUBLE, 0, mesh.Positions);
            for (const auto& [type, indices] : mesh.Lists)
                glDrawElements(type, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
            glPopMatrix();
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    void CallList() {
        if (list_ == 0) {
            list_ = glGenLists(1);
            glNewList(list_, GL_COMPILE);
            DrawMeshes();
            glEndList();
        }
        glCallList(list_);
    }

    std::vector<TMesh> meshes_;
    bool cached_;
    std::unique_ptr<TGLContext> context_;
    GLuint list_ = 0;
};

void CompareFrames(TFigure& figure, bool cached) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 2 * kWidth, kHeight);
    TLibraryScene library(form, cached);
    THandWrittenScene byHand(form, library.Spheres(), cached);
    form.Show();
    for (double waited = 0; !form.Active() && waited < 5;) waited += Seconds([] { Application()->ProcessMessages(); });

    figure.Runs = 31;
    figure.Compare(Timed([&] { library.Frame(glFinish); }), Timed([&] { byHand.Frame(glFinish); }));

    std::vector<TColor> ours, theirs;
    library.Frame([&] { ours = ReadPicture(); });
    byHand.Frame([&] { theirs = ReadPicture(); });
    if (ours != theirs) throw std::runtime_error("the two pictures differ");
    if (std::ranges::count(ours, ours.front()) > kWidth * kHeight / 2)
        throw std::runtime_error("the spheres are missing");
}

const bool registered = RegisterFigure("frame", 1.10, [](TFigure& figure) { CompareFrames(figure, false); }) &&
                        RegisterFigure("frame-cached", 1.05, [](TFigure& figure) { CompareFrames(figure, true); });

}  // namespace
}  // namespace korvu
