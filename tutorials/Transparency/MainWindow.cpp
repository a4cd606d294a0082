#include "tutorials/Transparency/MainWindow.h"

#include "core/ZylAbout.h"

namespace korvu::transparency {
namespace {

/// Of the ring, in degrees a tick.
constexpr float kTurnX = 4;
constexpr float kTurnY = 3;

}  // namespace

const TClass& TMainWnd::Class() {
    using T = TMainWnd;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render),     Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("CBTransChange", &T::CBTransChange),       Method("TrbAlphaChange", &T::TrbAlphaChange),
        Method("BtnMaterialClick", &T::BtnMaterialClick), Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TMainWnd", table);
    return info;
}

TMainWnd::TMainWnd(TComponent* owner) : TForm(owner, Class(), "Transparency.xml") {
    swatch_.SetColor(sphereColor_.Color());
}

void TMainWnd::ZylView1Render(TZylView* view) {
    const TBitmap& picture = background_.Bitmap();
    view->Canvas().DrawTexture({0, 0, view->Width(), view->Height()}, &background_,
                               {0, 0, picture.Width(), picture.Height()});

    // Blending mixes a face with what has been drawn already, so the sphere must come last.
    light_.Render(view);
    torus_.Render(view);
    sphere_.Render(view);
}

void TMainWnd::ZylTimer1Timer(TObject*, int) {
    torus_.Transformation().Rotation().incY(kTurnY);
    torus_.Transformation().Rotation().incX(kTurnX);
    view_.InvalidateGL();
}

void TMainWnd::CBTransChange(TObject*) {
    // The box lists the modes in the order of their values.
    sphereAttributes_.SetTransparency(static_cast<TZylTransparencyMode>(modeBox_.ItemIndex()));
    view_.InvalidateGL();
}

void TMainWnd::TrbAlphaChange(TObject*) {
    sphereColor_.SetAlpha(static_cast<float>(alphaBar_.Position()) / static_cast<float>(alphaBar_.Max()));
    view_.InvalidateGL();
}

void TMainWnd::BtnMaterialClick(TObject*) {
    colorDialog_.SetColor(swatch_.Color());
    if (!colorDialog_.Execute()) return;
    swatch_.SetColor(colorDialog_.Color());
    sphereColor_.SetColor(colorDialog_.Color());
    view_.InvalidateGL();
}

void TMainWnd::Exit1Click(TObject*) { Close(); }

void TMainWnd::About1Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::transparency
