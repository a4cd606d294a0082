#include "core/ZylCanvasView.h"

#include "host/Published.h"

namespace korvu {

const TClass& TZylCanvasView::Class() {
    static const TClass info = Describe<TZylCanvasView, TZylCustomView>("TZylCanvasView");
    return info;
}

TZylMathVector TZylCanvasView::GDITo3D(double x, double y, double z) const {
    return {2 * x / Width() - 1, 1 - 2 * y / Height(), z};
}

TZylMathVector TZylCanvasView::GDITo3D(double x, double y) const { return {x, Height() - y, 0}; }

}  // namespace korvu
