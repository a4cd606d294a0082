#include "core/ZylLight.h"

#include <algorithm>

#include "core/ZylGL.h"
#include "core/ZylObj.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kCorePage, {&TZylLight::Class()});

}  // namespace

const TClass& TZylLight::Class() {
    using T = TZylLight;
    static const TPublished table[] = {
        EnumProperty("ID", &T::ID, &T::SetID, TLightIDStr, idLight0),
        Nested("ColorAmbient", &T::ColorAmbient),
        Nested("ColorDiffuse", &T::ColorDiffuse),
        Nested("ColorSpecular", &T::ColorSpecular),
        EnumProperty("Kind", &T::Kind, &T::SetKind, TLightKindStr),
        Property("CutOff", &T::CutOff, &T::SetCutOff),
        Nested("Direction", &T::Direction),
        Nested("Transformation", &T::Transformation),
        Reference("View", &T::View, &T::SetView),
        Property("Cached", &T::Cached, &T::SetCached, false),
        Event("OnBeforeRender", &T::OnBeforeRender),
        Event("OnAfterRender", &T::OnAfterRender),
    };
    static const TClass info = Describe<T, TZylRender>("TZylLight", table);
    return info;
}

TZylLight::TZylLight(TComponent* owner) : TZylRender(owner) {
    for (TZylColor* color : {&ambient_, &diffuse_, &specular_}) Watch(*color);
    Watch(direction_);
}

unsigned TZylLight::GetLightID() const { return GL_LIGHT0 + id_; }

void TZylLight::SetKind(TLightKind value) {
    if (!Store(kind_, value)) return;
    cutOff_ = kind_ == lkSpot ? kWidestCone : kNoCone;
    Changed();
}

void TZylLight::SetCutOff(float value) {
    if (value == cutOff_) return;
    cutOff_ = kind_ == lkSpot ? std::clamp(value, 0.0F, kWidestCone) : kNoCone;
    Changed();
}

void TZylLight::DoRender(TZylCustomView*) {
    const GLenum light = GetLightID();
    glEnable(light);
    glLightfv(light, GL_AMBIENT, ambient_.GetParams().data());
    glLightfv(light, GL_DIFFUSE, diffuse_.GetParams().data());
    glLightfv(light, GL_SPECULAR, specular_.GetParams().data());

    constexpr GLfloat kOrigin[] = {0, 0, 0, 1};
    const GLfloat direction[] = {direction_.X(), direction_.Y(), direction_.Z(), 0};
    glLightfv(light, GL_POSITION, kind_ == lkDirection ? direction : kOrigin);
    glLightf(light, GL_SPOT_CUTOFF, cutOff_);
    if (kind_ == lkSpot) glLightfv(light, GL_SPOT_DIRECTION, direction);
}

void TZylLight::DoDisable(TZylCustomView*) { glDisable(GetLightID()); }

void TZylLight::Assign(const TPersistent* source) {
    if (const auto* light = dynamic_cast<const TZylLight*>(source)) {
        id_ = light->id_;
        kind_ = light->kind_;
        cutOff_ = light->cutOff_;
        SetAmbient(light->ambient_);
        SetDiffuse(light->diffuse_);
        SetSpecular(light->specular_);
        SetDirection(light->direction_);
    }
    TZylRender::Assign(source);
}

void TZylLight::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    ambient_.WriteComp(exchange, "Ambient");
    diffuse_.WriteComp(exchange, "Diffuse");
    specular_.WriteComp(exchange, "Specular");
    exchange.addtag("CutOff", cutOff_, kNoCone);
    direction_.WriteComp(exchange, "Direction");
    exchange.addtag("ID", id_, TLightIDStr);  // the tag's second "ID", after the reference number
    exchange.addtag("Kind", kind_, TLightKindStr);
}

void TZylLight::ReadValues(IZylExchange& exchange) {
    TZylRender::ReadValues(exchange);
    SetKind(exchange.getenums<TLightKind>("Kind", TLightKindStr));
    SetCutOff(exchange.getvalue("CutOff", cutOff_));
    id_ = exchange.getenums<TLightID>("ID", TLightIDStr);
}

TZylExchangeable* TZylLight::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part = ReadPart(
        exchange, tag,
        {{"Direction", &direction_}, {"Ambient", &ambient_}, {"Diffuse", &diffuse_}, {"Specular", &specular_}});
    return part ? part : TZylRender::ReadComp(exchange, tag);
}

}  // namespace korvu
