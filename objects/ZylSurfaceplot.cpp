#include "objects/ZylSurfaceplot.h"

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZylSurfaceplot::Class()});

}  // namespace

const TClass& TZylSurfaceplot::Class() {
    using T = TZylSurfaceplot;
    static const TPublished table[] = {
        Property("OverDraw", &T::OverDraw, &T::SetOverDraw),
        Event("OnCalcXY", &T::OnCalcXY),
        Event("OnCalcZ", &T::OnCalcZ),
    };
    static const TClass info = Describe<T, TZylCustomSurfaceplot>("TZylSurfaceplot", table);
    return info;
}

}  // namespace korvu
