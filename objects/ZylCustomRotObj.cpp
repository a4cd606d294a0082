#include "objects/ZylCustomRotObj.h"

#include "host/Published.h"

namespace korvu {

const TClass& TZylCustomRotObj::Class() {
    using T = TZylCustomRotObj;
    static const TPublished table[] = {
        Property("RotStartAngle", &T::RotStartAngle, &T::SetRotStartAngle),
        Property("RotSweepAngle", &T::RotSweepAngle, &T::SetRotSweepAngle),
    };
    static const TClass info = Describe<T, TZylCustomSurfaceplot>("TZylCustomRotObj", table);
    return info;
}

TZylMathVector TZylCustomRotObj::calcxy(const TZylMathVector& oldpoint, double value) {
    const double angle = Radians(rotStartAngle_ + value * rotSweepAngle_);
    return {oldpoint.x * std::sin(angle), oldpoint.x * std::cos(angle), oldpoint.z};
}

void TZylCustomRotObj::WriteValues(IZylExchange& exchange) {
    TZylCustomSurfaceplot::WriteValues(exchange);
    exchange.addtag("FuncStartAngle", funcStartAngle_, 0.0);
    exchange.addtag("FuncSweepAngle", funcSweepAngle_, 360.0);
    exchange.addtag("RotStartAngle", rotStartAngle_, 0.0);
    exchange.addtag("RotSweepAngle", rotSweepAngle_, 360.0);
}

void TZylCustomRotObj::ReadValues(IZylExchange& exchange) {
    SetFuncStartAngle(exchange.getvalue("FuncStartAngle", funcStartAngle_));
    SetFuncSweepAngle(exchange.getvalue("FuncSweepAngle", funcSweepAngle_));
    SetRotStartAngle(exchange.getvalue("RotStartAngle", rotStartAngle_));
    SetRotSweepAngle(exchange.getvalue("RotSweepAngle", rotSweepAngle_));
    TZylCustomSurfaceplot::ReadValues(exchange);
}

}  // namespace korvu
