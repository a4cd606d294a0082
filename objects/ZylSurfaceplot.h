#pragma once

#include "objects/ZylCustomSurfaceplot.h"

namespace korvu {

/// The surface that the handlers of OnCalcZ and OnCalcXY describe.
class TZylSurfaceplot : public TZylCustomSurfaceplot {
    KORVU_CLASS
public:
    using TZylCustomSurfaceplot::TZylCustomSurfaceplot;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylSurfaceplot)
};

}  // namespace korvu
