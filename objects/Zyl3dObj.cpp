#include "objects/Zyl3dObj.h"

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZyl3dObj::Class()});

/// The point of a cap at a share of the way from the axis to its rim.
TZylMathVector CapPoint(const TZylMathVector& rim, double share) { return {share * rim.x, 0, rim.z}; }

}  // namespace

const TClass& TZyl3dObj::Class() {
    using T = TZyl3dObj;
    static const TPublished table[] = {
        EnumProperty("ObjArt", &T::ObjArt, &T::SetObjArt, TZyl3dObjectsStr),
        Property("FuncStartAngle", &T::FuncStartAngle, &T::SetFuncStartAngle),
        Property("FuncSweepAngle", &T::FuncSweepAngle, &T::SetFuncSweepAngle),
        Property("Height", &T::Height, &T::SetHeight),
        Property("TopRadius", &T::TopRadius, &T::SetTopRadius),
        Property("Radius", &T::Radius, &T::SetRadius),
        EnumProperty("Closed", &T::Closed, &T::SetClosed, TZylClosedStr),
    };
    static const TClass info = Describe<T, TZylCustomRotObj>("TZyl3dObj", table);
    return info;
}

void TZyl3dObj::SetClosed(TZylClosed value) {
    closed_ = value;
    SetOverDraw(1 + HasTop() + HasBottom());
}

void TZyl3dObj::SetTexMode(TZylTextureMode mode) {
    if (!Textured()) return;
    TZylTextureFlags& flags = TextureFlags();
    const auto place = [&](double scaleX, double scaleY, double shift) {
        flags.SetScaleX(scaleX);
        flags.SetScaleY(scaleY);
        flags.SetShiftX(shift);
        flags.SetShiftY(shift);
    };
    flags.SetMode(mode);
    if (mode == txStandard) place(1, 1, 0);
    if (mode == txLinearZ) place(0, height_, 0);
    if (mode == txLinearXY) place(2.0 * radius_, 2.0 * radius_, radius_);
}

TZylMathVector TZyl3dObj::BodyPoint(double along) const {
    if (objArt_ == TZyl3dObjects::Cylinder) return {std::lerp(radius_, topRadius_, along), 0, (along - 0.5) * height_};
    if (objArt_ == TZyl3dObjects::Torus) {
        const double angle = Radians(FuncStartAngle() + along * FuncSweepAngle());
        return {radius_ + topRadius_ * std::cos(angle), 0, height_ * std::sin(angle)};
    }
    const double fromTop = Radians(FuncStartAngle() + (1 - along) * FuncSweepAngle()) / 2;
    return {height_ * std::sin(fromTop), 0, radius_ * std::cos(fromTop)};
}

TZylMathVector TZyl3dObj::calcz(const TZylMathVector&, double value) {
    const double along = HasBottom() ? value - 1 : value;
    if (objArt_ == TZyl3dObjects::Torus) {
        SetTexMode(txStandard);
        return BodyPoint(along);
    }
    const bool onBottom = HasBottom() && along <= 0, onTop = HasTop() && along >= 1;
    if (onBottom || onTop || objArt_ == TZyl3dObjects::Cylinder) SetTexMode(txLinearXY);
    if (onBottom) return CapPoint(BodyPoint(0), value);
    if (onTop) return CapPoint(BodyPoint(1), 2 - along);
    return BodyPoint(along);
}

void TZyl3dObj::WriteValues(IZylExchange& exchange) {
    TZylCustomRotObj::WriteValues(exchange);
    exchange.addtag("ObjArt", objArt_, TZyl3dObjectsStr);
    exchange.addtag("Height", height_, 1.0);
    exchange.addtag("TopRadius", topRadius_, 1.0);
    exchange.addtag("Radius", radius_, 1.0);
    exchange.addtag("Closed", closed_, TZylClosedStr);
}

void TZyl3dObj::ReadValues(IZylExchange& exchange) {
    objArt_ = exchange.getenums<TZyl3dObjects>("ObjArt", TZyl3dObjectsStr);
    height_ = exchange.getvalue("Height", height_);
    topRadius_ = exchange.getvalue("TopRadius", topRadius_);
    radius_ = exchange.getvalue("Radius", radius_);
    SetClosed(exchange.getenums<TZylClosed>("Closed", TZylClosedStr));
    TZylCustomRotObj::ReadValues(exchange);
}

}  // namespace korvu
