#include "tutorials/Basics/MainWindow.h"

#include "core/ZylAbout.h"

namespace korvu::basics {
namespace {

constexpr float kFloor = 0.5;
constexpr double kGravity = 0.001;
constexpr double kBounceSpeed = 0.04;

}  // namespace

const TClass& TMainWnd::Class() {
    using T = TMainWnd;
    static const TPublished table[] = {
        Method("ViewRender", &T::ViewRender),         Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("Textures1Click", &T::Textures1Click), Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TMainWnd", table);
    return info;
}

void TMainWnd::ViewRender(TZylView* view) {
    light_.Render(view);
    sphere_.Render(view);
    boxNode_.Render(view);

    // What shines through comes last and writes no depth, so that its near faces do not hide its far ones.
    view->SetDrawValues(view->DrawValues() - TZylDrawValues{dvDepth});
    cylinder_.Render(view);
    view->SetDrawValues(view->DrawValues() + TZylDrawValues{dvDepth});
}

void TMainWnd::ZylTimer1Timer(TObject*, int) {
    cylinder_.Transformation().Rotation().incY(-3);

    TZylTranslation& place = sphere_.Transformation().Translation();
    speed_ -= kGravity;
    if (place.Y() <= kFloor) {
        speed_ = kBounceSpeed;
        place.SetY(kFloor);
    }
    place.incY(static_cast<float>(speed_));
    sphere_.Transformation().Rotation().incY(1);

    view_.InvalidateGL();
}

void TMainWnd::Textures1Click(TObject*) {
    wood_.SetEnabled(!texturedItem_.Checked());
    texturedItem_.SetChecked(wood_.Enabled());
}

void TMainWnd::Exit1Click(TObject*) { Close(); }

void TMainWnd::About1Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::basics
