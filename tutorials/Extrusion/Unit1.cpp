#include "tutorials/Extrusion/Unit1.h"

#include <array>

#include "core/ZylAbout.h"

namespace korvu::extrusion {
namespace {

/// What the window shows for each step, in the order of TStep.
constexpr std::array kStepCode{
    "<reset scene>",
    "Polygon.Extrude(0.2, 3, false);",
    "Polygon.Extrude(0.15, 3, false);",
    "Sphere.Enabled:=true;  Sphere.Init;",
    "Sphere.FreePoints(10,150);",
    "Sphere.Extrude(-0.1, 3, false);",
};

}  // namespace

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render),
        Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("PolygonConstruct", &T::PolygonConstruct),
        Method("SphereBeforeRender", &T::SphereBeforeRender),
        Method("SphereAfterRender", &T::SphereAfterRender),
        Method("Button1Click", &T::Button1Click),
        Method("CheckBox1Click", &T::CheckBox1Click),
        Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

TForm1::TForm1(TComponent* owner) : TForm(owner, Class(), "Extrusion.xml") { NextStep(); }

void TForm1::NextStep() {
    previousCode_.SetText(nextCode_.Text());
    Perform(nextStep_);
    nextStep_ = static_cast<TStep>((nextStep_ + 1) % kStepCode.size());
    nextCode_.SetText(kStepCode[nextStep_]);
}

// Extrude(depth, segments, loops) moves a copy of the mesh by `depth` along its normals, and joins the open edges of
// the two with walls that are `segments` quads high.
void TForm1::Perform(TStep step) {
    switch (step) {
        case stOutline:  // Init builds a mesh anew, and so undoes all that was done to it
            polygon_.Init();
            polygonAttributes_.SetLighting(false);
            sphere_.SetEnabled(false);
            break;
        case stBand:  // of lines only the walls remain, and these have faces to be lit
            polygon_.Extrude(0.2, 3, false);
            polygonAttributes_.SetLighting(true);
            break;
        case stSolid:  // the normals are now those of the band, so it grows sideways
            polygon_.Extrude(0.15, 3, false);
            break;
        case stSphere:
            sphere_.SetEnabled(true);
            sphere_.Init();
            sphereAttributes_.SetCullFace(cfNone);
            break;
        case stHole:  // every index list that used one of the points goes with it
            sphere_.FreePoints(10, 150);
            break;
        case stShell:  // a negative depth extrudes inwards; the result is closed, so its back faces can be culled
            sphere_.Extrude(-0.1, 3, false);
            sphereAttributes_.SetCullFace(cfBack);
            break;
    }
}

// Raised whenever the polygon is built. With InitClearPoints it starts from no points each time.
void TForm1::PolygonConstruct(TObject*) {
    polygon_.AddValues(0, 0, 0, 0, 0);
    polygon_.AddValues(0.5, 0, 0, 0, 0);
    polygon_.AddValues(0.3F, 0.3F, 0, 0, 0);
    polygon_.AddValues(0, 0.5, 0, 0, 0);
    polygon_.CalcNormals();
}

void TForm1::ZylView1Render(TZylView* view) { scene_.Render(view); }

// The sphere shines through. It writes no depth, so that its near faces do not hide its far ones.
void TForm1::SphereBeforeRender(TZylCustomView*) { view_.SetDrawValues(view_.DrawValues() - TZylDrawValues{dvDepth}); }

void TForm1::SphereAfterRender(TZylCustomView*) { view_.SetDrawValues(view_.DrawValues() + TZylDrawValues{dvDepth}); }

void TForm1::ZylTimer1Timer(TObject*, int) {
    polygon_.Transformation().Rotation().incX(3);
    polygon_.Transformation().Rotation().incY(4);
    sphere_.Transformation().Rotation().incX(3);
    sphere_.Transformation().Rotation().incZ(1);
    view_.InvalidateGL();
}

void TForm1::Button1Click(TObject*) { NextStep(); }

void TForm1::CheckBox1Click(TObject*) {
    const TZylPolygonMode mode = wireFrame_.Checked() ? pmLine : pmFill;
    polygonAttributes_.SetPolygonMode(mode);
    sphereAttributes_.SetPolygonMode(mode);
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::About1Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::extrusion
