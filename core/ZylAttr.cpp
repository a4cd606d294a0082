#include "core/ZylAttr.h"

#include "core/ZylGL.h"
#include "core/ZylKnownState.h"
#include "core/ZylObj.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kCorePage, {&TZylAttributes::Class(), &TZylFog::Class()});

const TZylAttributes* lastRendered = nullptr;

}  // namespace

bool IsLastRenderedAttributes(const TZylAttributes* attributes) { return attributes == lastRendered; }

void SetLastRenderedAttributes(const TZylAttributes* attributes) { lastRendered = attributes; }

const TClass& TZylAttributes::Class() {
    using T = TZylAttributes;
    static const TPublished table[] = {
        Property("Antialiasing", &T::Antialiasing, &T::SetAntialiasing, false),
        Nested("ColorAmbient", &T::ColorAmbient),
        EnumProperty("CullFace", &T::CullFace, &T::SetCullFace, TZylCullFaceStr, cfNone),
        Property("Dithering", &T::Dithering, &T::SetDithering, false),
        Property("Lighting", &T::Lighting, &T::SetLighting),
        Property("LightTwoSide", &T::LightTwoSide, &T::SetLightTwoSide),
        EnumProperty("PolygonMode", &T::PolygonMode, &T::SetPolygonMode, TZylPolygonModeStr, pmFill),
        EnumProperty("PerspectiveCorrection", &T::PerspectiveCorrection, &T::SetPerspectiveCorrection, TZylQualityStr,
                     quDontCare),
        EnumProperty("ShadeModel", &T::ShadeModel, &T::SetShadeModel, TZylShadeModelStr, smSmooth),
        EnumProperty("Transparency", &T::Transparency, &T::SetTransparency, TZylTransparencyModeStr, tmNone),
        EnumProperty("LineStipple", &T::LineStipple, &T::SetLineStipple, TZylLineStippleStr, lsSolid),
        Property("PointSize", &T::PointSize, &T::SetPointSize),
        Property("LineWidth", &T::LineWidth, &T::SetLineWidth),
        Reference("View", &T::View, &T::SetView),
        Property("Cached", &T::Cached, &T::SetCached, false),
        Event("OnBeforeRender", &T::OnBeforeRender),
        Event("OnAfterRender", &T::OnAfterRender),
    };
    static const TClass info = Describe<T, TZylRender>("TZylAttributes", table);
    return info;
}

TZylAttributes::~TZylAttributes() {
    if (IsLastRenderedAttributes(this)) SetLastRenderedAttributes(nullptr);
}

void TZylAttributes::SetAmbient(const TZylColor& value) {
    ambient_.Assign(&value);
    Changed();
}

void TZylAttributes::SetLineWidth(float value) {
    if (value > 0) Update(lineWidth_, value);
}

void TZylAttributes::SetPointSize(float value) {
    if (value > 0) Update(pointSize_, value);
}

void TZylAttributes::Changed() {
    if (IsLastRenderedAttributes(this)) SetLastRenderedAttributes(nullptr);
    TZylRender::Changed();
}

void TZylAttributes::DoRender(TZylCustomView*) {
    if (IsLastRenderedAttributes(this)) return;
    SetLastRenderedAttributes(this);

    SetCapability(GL_LIGHTING, lighting_);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, lightTwoSide_);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient_.GetParams().data());
    glShadeModel(shadeModel_ == smFlat ? GL_FLAT : GL_SMOOTH);

    SetCapability(GL_CULL_FACE, cullFace_ != cfNone);
    TKnownState::Current().SetFacesCulled(cullFace_ != cfNone);
    if (cullFace_ != cfNone) glCullFace(cullFace_ == cfFront ? GL_FRONT : GL_BACK);
    constexpr GLenum kPolygonModes[] = {GL_POINT, GL_LINE, GL_FILL};
    const GLenum polygonMode = EntryOf(kPolygonModes, polygonMode_, GL_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    TKnownState::Current().SetPolygonMode(polygonMode);

    ApplyAntialiasing(antialiasing_);
    ApplyTransparency(transparency_, antialiasing_);
    SetCapability(GL_DITHER, dithering_);
    ApplyHint(GL_PERSPECTIVE_CORRECTION_HINT, perspectiveCorrection_);

    ApplyLineStipple(lineStipple_);
    if (lineWidth_ > 0) glLineWidth(lineWidth_);
    glPointSize(pointSize_);
}

void TZylAttributes::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylAttributes*>(source)) {
        antialiasing_ = other->antialiasing_;
        ambient_.Assign(&other->ambient_);
        cullFace_ = other->cullFace_;
        lighting_ = other->lighting_;
        lightTwoSide_ = other->lightTwoSide_;
        polygonMode_ = other->polygonMode_;
        shadeModel_ = other->shadeModel_;
        transparency_ = other->transparency_;
        lineStipple_ = other->lineStipple_;
    }
    TZylRender::Assign(source);
}

void TZylAttributes::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    exchange.addtag("Antialiasing", antialiasing_, false);
    exchange.addtag("CullFace", cullFace_, TZylCullFaceStr);
    exchange.addtag("Dithering", dithering_, false);
    exchange.addtag("Lighting", lighting_, false);
    exchange.addtag("LightTwoSide", lightTwoSide_, false);
    exchange.addtag("LineStipple", lineStipple_, TZylLineStippleStr);
    exchange.addtag("LineWidth", lineWidth_, 0.0);
    exchange.addtag("PerspectiveCorrection", perspectiveCorrection_, TZylQualityStr);
    exchange.addtag("PointSize", pointSize_, 1.0);
    exchange.addtag("PolygonMode", polygonMode_, TZylPolygonModeStr);
    exchange.addtag("ShadeModel", shadeModel_, TZylShadeModelStr);
    exchange.addtag("Transparency", transparency_, TZylTransparencyModeStr);
    ambient_.WriteComp(exchange, "ColorAmbient");
}

void TZylAttributes::ReadValues(IZylExchange& exchange) {
    SetAntialiasing(exchange.getvalue("Antialiasing", antialiasing_));
    SetCullFace(exchange.getenums<TZylCullFace>("CullFace", TZylCullFaceStr));
    SetDithering(exchange.getvalue("Dithering", dithering_));
    SetLighting(exchange.getvalue("Lighting", lighting_));
    SetLightTwoSide(exchange.getvalue("LightTwoSide", lightTwoSide_));
    SetLineStipple(exchange.getenums<TZylLineStipple>("LineStipple", TZylLineStippleStr));
    SetLineWidth(exchange.getvalue("LineWidth", lineWidth_));
    SetPerspectiveCorrection(exchange.getenums<TZylQuality>("PerspectiveCorrection", TZylQualityStr));
    SetPointSize(exchange.getvalue("PointSize", pointSize_));
    SetPolygonMode(exchange.getenums<TZylPolygonMode>("PolygonMode", TZylPolygonModeStr));
    SetShadeModel(exchange.getenums<TZylShadeModel>("ShadeModel", TZylShadeModelStr));
    SetTransparency(exchange.getenums<TZylTransparencyMode>("Transparency", TZylTransparencyModeStr));
    TZylRender::ReadValues(exchange);
}

TZylExchangeable* TZylAttributes::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part = ReadPart(exchange, tag, {{"ColorAmbient", &ambient_}});
    return part ? part : TZylRender::ReadComp(exchange, tag);
}

const TClass& TZylFog::Class() {
    using T = TZylFog;
    static const TPublished table[] = {
        EnumProperty("Mode", &T::Mode, &T::SetMode, TZylFogModeStr, fmExp),
        Property("Density", &T::Density, &T::SetDensity),
        Property("StartDepth", &T::StartDepth, &T::SetStartDepth),
        Property("EndDepth", &T::EndDepth, &T::SetEndDepth),
        Nested("Color", &T::Color),
        EnumProperty("Quality", &T::Quality, &T::SetQuality, TZylQualityStr, quDontCare),
        Reference("View", &T::View, &T::SetView),
        Property("Cached", &T::Cached, &T::SetCached, false),
        Event("OnBeforeRender", &T::OnBeforeRender),
        Event("OnAfterRender", &T::OnAfterRender),
    };
    static const TClass info = Describe<T, TZylRender>("TZylFog", table);
    return info;
}

void TZylFog::SetColor(const TZylColor& value) {
    color_.Assign(&value);
    Changed();
}

void TZylFog::DoRender(TZylCustomView*) {
    constexpr GLint kModes[] = {GL_LINEAR, GL_EXP, GL_EXP2};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, EntryOf(kModes, mode_, GL_EXP));
    glFogf(GL_FOG_DENSITY, density_);
    glFogf(GL_FOG_START, startDepth_);
    glFogf(GL_FOG_END, endDepth_);
    glFogfv(GL_FOG_COLOR, color_.GetParams().data());
    ApplyHint(GL_FOG_HINT, quality_);
}

void TZylFog::DoDisable(TZylCustomView*) { glDisable(GL_FOG); }

void TZylFog::Assign(const TPersistent* source) {
    const auto* const fog = dynamic_cast<const TZylFog*>(source);
    if (!fog) return;
    TZylRender::Assign(source);
    mode_ = fog->mode_;
    density_ = fog->density_;
    startDepth_ = fog->startDepth_;
    endDepth_ = fog->endDepth_;
    SetColor(fog->color_);
}

void TZylFog::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    exchange.addtag("Density", density_, kDefaultDensity);
    exchange.addtag("EndDepth", endDepth_, 1.0);
    exchange.addtag("Mode", mode_, TZylFogModeStr);
    exchange.addtag("Quality", quality_, TZylQualityStr);
    exchange.addtag("StartDepth", startDepth_, 0.0);
    color_.WriteComp(exchange, "Color");
}

void TZylFog::ReadValues(IZylExchange& exchange) {
    SetDensity(exchange.getvalue("Density", density_));
    SetEndDepth(exchange.getvalue("EndDepth", endDepth_));
    SetMode(exchange.getenums<TZylFogMode>("Mode", TZylFogModeStr));
    SetQuality(exchange.getenums<TZylQuality>("Quality", TZylQualityStr));
    SetStartDepth(exchange.getvalue("StartDepth", startDepth_));
    TZylRender::ReadValues(exchange);
}

TZylExchangeable* TZylFog::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part = ReadPart(exchange, tag, {{"Color", &color_}});
    return part ? part : TZylRender::ReadComp(exchange, tag);
}

}  // namespace korvu
