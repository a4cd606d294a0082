#pragma once

#include "core/ZylComp.h"

namespace korvu {

/// A view with a 2D canvas.
class TZylCanvasView : public TZylCustomView {
    KORVU_CLASS
public:
    /// A scene point in pixels from the top left corner, with its depth from 0 to 1 as z.
    virtual TZylMathVector WinFrom3D(const TZylMathVector& v) const = 0;
    /// Pixels from the top left corner as device coordinates, -1 to 1 with y up.
    virtual TZylMathVector GDITo3D(double x, double y, double z) const;
    /// Pixels from the top left corner as pixels from the bottom left one.
    virtual TZylMathVector GDITo3D(double x, double y) const;

protected:
    using TZylCustomView::TZylCustomView;
};

}  // namespace korvu
