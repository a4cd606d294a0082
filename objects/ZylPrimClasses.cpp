#include "objects/ZylPrimClasses.h"

#include "host/Published.h"

namespace korvu {

int CheckedPointCount(double count) {
    if (!(count <= kMaxMeshPoints))
        throw EMeshTooLarge("A mesh cannot have more than " + std::to_string(kMaxMeshPoints) + " points.");
    return count > 0 ? static_cast<int>(count) : 0;
}

const TClass& TZylPointItem::Class() {
    static const TClass info = Describe<TZylPointItem, TZylProperty>("TZylPointItem");
    return info;
}

void TZylPointItem::Clear() {
    point_.Clear();
    normal_.Clear();
    texture_.Clear();
    color_.Clear();
    flag_ = 0;
    edgeFlag_ = true;
}

void TZylPointItem::WriteValues(IZylExchange& exchange) {
    exchange.KeepTag();  // the later points would get other numbers
    exchange.addtag("P", point_.AsMathVector(), ZEROVEC);
    exchange.addtag("T", texture_.AsMathVector(), ZEROVEC);
    exchange.addtag("N", normal_.AsMathVector(), ZEROVEC);
    exchange.addtag("E", edgeFlag_, true);
    exchange.addtag("F", flag_, 0);
    color_.WriteValues(exchange);
}

void TZylPointItem::ReadValues(IZylExchange& exchange) {
    point_.SetAsMathVector(exchange.getvalue("P", point_.AsMathVector()));
    texture_.SetAsMathVector(exchange.getvalue("T", texture_.AsMathVector()));
    normal_.SetAsMathVector(exchange.getvalue("N", normal_.AsMathVector()));
    edgeFlag_ = exchange.getvalue("E", edgeFlag_);
    flag_ = exchange.getvalue("F", flag_);
    color_.ReadValues(exchange);
}

const TClass& TZylTextureFlags::Class() {
    using T = TZylTextureFlags;
    static const TPublished table[] = {
        EnumProperty("Mode", &T::Mode, &T::SetMode, TZylTextureModeStr),
        Property("ShiftX", &T::ShiftX, &T::SetShiftX),
        Property("ShiftY", &T::ShiftY, &T::SetShiftY),
        Property("ScaleX", &T::ScaleX, &T::SetScaleX),
        Property("ScaleY", &T::ScaleY, &T::SetScaleY),
        Nested("ParamVector", &T::ParamVector),
        Property("EnvMapping", &T::EnvMapping, &T::SetEnvMapping),
    };
    static const TClass info = Describe<T, TZylProperty>("TZylTextureFlags", table);
    return info;
}

void TZylTextureFlags::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylTextureFlags*>(source)) {
        mode_ = other->mode_;
        shiftX_ = other->shiftX_;
        shiftY_ = other->shiftY_;
        scaleX_ = other->scaleX_;
        scaleY_ = other->scaleY_;
        paramVector_.Assign(&other->paramVector_);
        envMapping_ = other->envMapping_;
    }
}

void TZylTextureFlags::WriteValues(IZylExchange& exchange) {
    exchange.addtag("ShiftY", shiftY_, 0.0);
    exchange.addtag("ScaleY", scaleY_, 1.0);
    exchange.addtag("ShiftX", shiftX_, 0.0);
    exchange.addtag("ScaleX", scaleX_, 1.0);
    exchange.addtag("Mode", mode_, TZylTextureModeStr);
    exchange.addtag("EnvMapping", envMapping_, false);
    paramVector_.WriteComp(exchange, "ParamVector");
}

void TZylTextureFlags::ReadValues(IZylExchange& exchange) {
    shiftY_ = exchange.getvalue("ShiftY", shiftY_);
    scaleY_ = exchange.getvalue("ScaleY", scaleY_);
    shiftX_ = exchange.getvalue("ShiftX", shiftX_);
    scaleX_ = exchange.getvalue("ScaleX", scaleX_);
    envMapping_ = exchange.getvalue("EnvMapping", envMapping_);
    mode_ = exchange.getenums<TZylTextureMode>("Mode", TZylTextureModeStr);
}

TZylExchangeable* TZylTextureFlags::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    return ReadPart(exchange, tag, {{"ParamVector", &paramVector_}});
}

}  // namespace korvu
