#include "tutorials/Shadows/MainWindow.h"

#include <cmath>

#include "core/ZylAbout.h"

namespace korvu::shadows {
namespace {

/// The share of the light that the shadow takes away.
constexpr float kDarkness = 0.7F;

/// The level ellipse along which the prism floats.
constexpr TZylMathVector kPathCentre{0.5, 2, 2};
constexpr double kPathRadiusX = 0.5;
constexpr double kPathRadiusZ = 0.8;
constexpr int kTicksPerRound = 100;

/// Lays a black veil over the whole view, which gets through only where the stencil buffer holds 1.
void DarkenMarked(TZylView* view) {
    view->SetStencilMode(smApplyStencil);
    TZylCanvas& canvas = view->Canvas();
    canvas.Brush().SetColor(clBlack);
    canvas.Brush().SetAlpha(kDarkness);
    canvas.SetTransparency(tmAlpha);
    canvas.FillRect({0, 0, view->Width(), view->Height()});
}

}  // namespace

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render),
        Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("ShowShadowVolume1Click", &T::ShowShadowVolume1Click),
        Method("Close1Click", &T::Close1Click),
        Method("About2Click", &T::About2Click),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

void TForm1::ZylView1Render(TZylView* view) {
    light_.Render(view);
    ground_.Render(view);
    sphere_.Render(view);
    cylinder_.Render(view);
    prism_.Render(view);

    MarkShadow(view);
    DarkenMarked(view);
    if (showVolumeItem_.Checked()) RenderWireFrame(view);
}

// A line of sight that ends inside the volume has passed an odd number of its faces. So each face that lies in front
// of the scene inverts the stencil buffer, unseen, and a 1 is left exactly where the scene is in shadow.
void TForm1::MarkShadow(TZylView* view) {
    view->ClearBuffers({btStencil});
    view->SetStencilMode(smInvertStencil);
    view->SetDepthTestEnabled(true);  // the mode has switched it off
    for (const TZylCullFace leftOut : {cfFront, cfBack}) {
        volumeAttributes_.SetCullFace(leftOut);
        volume_.Render(view);
    }
}

void TForm1::RenderWireFrame(TZylView* view) {
    view->SetStencilMode(smIgnoreStencil);
    volume_.SetAttributes(&wireAttributes_);
    volume_.Render(view);
    volume_.SetAttributes(&volumeAttributes_);
}

void TForm1::ZylTimer1Timer(TObject*, int) {
    const double angle = Radians(360.0 * ticks_ / kTicksPerRound);
    const TZylMathVector place = kPathCentre + ToVec(kPathRadiusX * std::sin(angle), 0, kPathRadiusZ * std::cos(angle));
    prism_.Transformation().Translation().SetAsMathVector(place);
    volume_.Transformation().Translation().SetAsMathVector(place);

    ticks_ = (ticks_ + 1) % kTicksPerRound;
    view_.InvalidateGL();
}

void TForm1::ShowShadowVolume1Click(TObject*) { showVolumeItem_.SetChecked(!showVolumeItem_.Checked()); }

void TForm1::Close1Click(TObject*) { Close(); }

void TForm1::About2Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::shadows
