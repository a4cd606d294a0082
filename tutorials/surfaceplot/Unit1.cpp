#include "tutorials/surfaceplot/Unit1.h"

#include "core/ZylAbout.h"

namespace korvu::surfaceplot {

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("SurfaceplotCalcZ", &T::SurfaceplotCalcZ),
        Method("SurfaceplotCalcXY", &T::SurfaceplotCalcXY),
        Method("ViewRender", &T::ViewRender),
        Method("timTimer", &T::timTimer),
        Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

TZylMathVector TForm1::SurfaceplotCalcZ(const TZylMathVector&, double value) { return {2 * value - 1, 0, 0}; }

TZylMathVector TForm1::SurfaceplotCalcXY(const TZylMathVector& oldpoint, double value) {
    const double x = oldpoint.x, y = 2 * value - 1;
    return {x, y, x * x - y * y};
}

void TForm1::ViewRender(TZylView* view) { surface_.Render(view); }

void TForm1::timTimer(TObject*, int) {
    TZylRotation& rotation = surface_.Transformation().Rotation();
    rotation.incX(3);
    rotation.incZ(3);
    view_.InvalidateGL();
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::About1Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::surfaceplot
