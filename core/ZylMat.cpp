#include "core/ZylMat.h"

#include "core/ZylGL.h"
#include "core/ZylKnownState.h"
#include "core/ZylObj.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kCorePage, {&TZylMaterial::Class()});

const TZylMaterial* lastRendered = nullptr;

}  // namespace

bool IsLastRenderedMaterial(const TZylMaterial* material) { return material == lastRendered; }

void SetLastRenderedMaterial(const TZylMaterial* material) {
    lastRendered = material;
    TKnownState::Current().SetSentMaterial(std::nullopt);
}

const TClass& TZylMaterial::Class() {
    using T = TZylMaterial;
    static const TPublished table[] = {
        EnumProperty("Face", &T::Face, &T::SetFace, TMaterialFaceStr),
        Nested("ColorAmbient", &T::ColorAmbient),
        Nested("ColorDiffuse", &T::ColorDiffuse),
        Nested("ColorSpecular", &T::ColorSpecular),
        Nested("ColorEmission", &T::ColorEmission),
        Property("Shininess", &T::Shininess, &T::SetShininess),
        Reference("View", &T::View, &T::SetView),
        Property("Cached", &T::Cached, &T::SetCached, false),
        Event("OnBeforeRender", &T::OnBeforeRender),
        Event("OnAfterRender", &T::OnAfterRender),
    };
    static const TClass info = Describe<T, TZylRender>("TZylMaterial", table);
    return info;
}

TZylMaterial::TZylMaterial(TComponent* owner) : TZylRender(owner) {
    for (TZylColor* color : {&ambient_, &diffuse_, &specular_, &emission_}) Watch(*color);
}

TZylMaterial::~TZylMaterial() {
    if (IsLastRenderedMaterial(this)) SetLastRenderedMaterial(nullptr);
}

void TZylMaterial::SetPartColor(int index, const TZylColor& value) {
    const std::array parts{&ambient_, &diffuse_, &specular_, &emission_};
    if (index >= 1 && index <= 4) parts[index - 1]->Assign(&value);
}

void TZylMaterial::SetShininess(int value) {
    if (value >= 0 && value <= 128) Update(shininess_, value);
}

void TZylMaterial::DoRender(TZylCustomView*) {
    if (IsLastRenderedMaterial(this)) return;
    // Of what the material before has sent for the same faces, as it was then, what is the same stays: a material
    // may change after its render and still be the one rendered last.
    TKnownState& knownState = TKnownState::Current();
    const std::optional<TSentMaterial> before = knownState.SentMaterial();
    SetLastRenderedMaterial(this);

    constexpr GLenum kFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
    const TSentMaterial state{
        EntryOf(kFaces, face_, GL_FRONT_AND_BACK),
        {ambient_.GetParams(), diffuse_.GetParams(), specular_.GetParams(), emission_.GetParams()},
        shininess_};
    const bool known = before && before->Face == state.Face;
    constexpr GLenum kColors[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
    for (std::size_t i = 0; i < state.Colors.size(); ++i)
        if (!known || before->Colors[i] != state.Colors[i])
            glMaterialfv(state.Face, kColors[i], state.Colors[i].data());
    if (!known || before->Shininess != state.Shininess) glMateriali(state.Face, GL_SHININESS, state.Shininess);
    knownState.SetSentMaterial(state);
}

void TZylMaterial::Assign(const TPersistent* source) {
    if (const auto* material = dynamic_cast<const TZylMaterial*>(source)) {
        face_ = material->face_;
        ambient_.Assign(&material->ambient_);
        diffuse_.Assign(&material->diffuse_);
        specular_.Assign(&material->specular_);
        emission_.Assign(&material->emission_);
        shininess_ = material->shininess_;
    }
    TZylRender::Assign(source);
}

void TZylMaterial::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    exchange.addtag("Face", face_, TMaterialFaceStr);
    ambient_.WriteComp(exchange, "Ambient");
    diffuse_.WriteComp(exchange, "Diffuse");
    specular_.WriteComp(exchange, "Specular");
    emission_.WriteComp(exchange, "Emission");
    exchange.addtag("Shininess", shininess_, 0);
}

void TZylMaterial::ReadValues(IZylExchange& exchange) {
    SetFace(exchange.getenums<TMaterialFace>("Face", TMaterialFaceStr));
    SetShininess(exchange.getvalue("Shininess", shininess_));
    TZylRender::ReadValues(exchange);
}

TZylExchangeable* TZylMaterial::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part =
        ReadPart(exchange, tag,
                 {{"Ambient", &ambient_}, {"Diffuse", &diffuse_}, {"Specular", &specular_}, {"Emission", &emission_}});
    return part ? part : TZylRender::ReadComp(exchange, tag);
}

}  // namespace korvu
