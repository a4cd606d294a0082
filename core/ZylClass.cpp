#include "core/ZylClass.h"

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered =
    RegisterClasses({&TZylTransformation::Class(), &TZylRotation::Class(), &TZylTranslation::Class(),
                     &TZylScale::Class(), &TZylColor::Class(), &TZylMatrix::Class()});

}  // namespace

const TClass& TZylProperty::Class() {
    static const TClass info = Describe<TZylProperty, TPersistent>("TZylProperty");
    return info;
}

void TZylProperty::Changed() {
    if (OnChange) OnChange(this);
}

const TClass& TZylRenderProperty::Class() {
    static const TClass info = Describe<TZylRenderProperty, TZylProperty>("TZylRenderProperty");
    return info;
}

const TClass& TZylVector::Class() {
    using T = TZylVector;
    static const TPublished table[] = {
        Property("X", &T::X, &T::SetX),
        Property("Y", &T::Y, &T::SetY),
        Property("Z", &T::Z, &T::SetZ),
    };
    static const TClass info = Describe<T, TZylProperty>("TZylVector", table);
    return info;
}

TZylVector::TZylVector(const TZylMathVector& initial)
    : initial_{static_cast<float>(initial.x), static_cast<float>(initial.y), static_cast<float>(initial.z)},
      values_(initial_) {}

void TZylVector::SetValues(float x, float y, float z) {
    SetX(x);
    SetY(y);
    SetZ(z);
}

void TZylVector::SetAsMathVector(const TZylMathVector& v) {
    SetValues(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void TZylVector::Assign(const TPersistent* source) {
    if (const auto* vector = dynamic_cast<const TZylVector*>(source)) {
        values_ = vector->values_;
        Changed();
    }
}

void TZylVector::WriteValues(IZylExchange& exchange) {
    if (initial_ != decltype(initial_){}) exchange.KeepTag();
    exchange.addtag("P", AsMathVector(), ZEROVEC);
}

void TZylVector::ReadValues(IZylExchange& exchange) { SetAsMathVector(exchange.getvalue("P", AsMathVector())); }

const TClass& TZylDirection::Class() {
    static const TClass info = Describe<TZylDirection, TZylVector>("TZylDirection");
    return info;
}

void TZylDirection::SetComponent(float& component, float value) {
    if (std::abs(value) <= 1) Update(component, value);
}

const TClass& TZylNormal::Class() {
    static const TClass info = Describe<TZylNormal, TZylVector>("TZylNormal");
    return info;
}

TZylColorParams ColorParams(TColor color, float alpha) {
    return {GetRValue(color) / 255.0F, GetGValue(color) / 255.0F, GetBValue(color) / 255.0F, alpha};
}

const TClass& TZylColor::Class() {
    using T = TZylColor;
    // The colour has no default: white must be written for an owner whose colour starts as something else.
    static const TPublished table[] = {
        Property("Color", &T::Color, &T::SetColor),
        Property("Alpha", &T::Alpha, &T::SetAlpha),
    };
    static const TClass info = Describe<T, TZylProperty>("TZylColor", table);
    return info;
}

void TZylColor::SetAlpha(float value) {
    if (value >= 0 && value <= 1) Update(alpha_, value);
}

void TZylColor::SetParams(const TZylColorParams& params) {
    color_ = RGB(Round(params[0] * 255.0), Round(params[1] * 255.0), Round(params[2] * 255.0));
    alpha_ = params[3];
}

void TZylColor::Assign(const TPersistent* source) {
    if (const auto* color = dynamic_cast<const TZylColor*>(source)) {
        color_ = color->color_;
        alpha_ = color->alpha_;
        Changed();
    }
}

void TZylColor::WriteValues(IZylExchange& exchange) {
    if (!startsWhite_) exchange.KeepTag();
    exchange.addtag("Color", IZylExchange::int2hex(color_), IZylExchange::int2hex(clWhite));
    exchange.addtag("Alpha", alpha_, 1.0);
}

void TZylColor::ReadValues(IZylExchange& exchange) {
    SetColor(IZylExchange::hex2int(exchange.getvalue("Color", IZylExchange::int2hex(clWhite))));
    SetAlpha(exchange.getvalue("Alpha", 1.0F));
}

}  // namespace korvu
