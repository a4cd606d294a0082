#pragma once

#include "core/ZylComp.h"

namespace korvu {

/// The render state that is neither material nor texture, for everything rendered after it in the frame.
class TZylAttributes : public TZylRender {
    KORVU_CLASS
public:
    using TZylRender::TZylRender;
    ~TZylAttributes() override;

    bool Lighting() const { return lighting_; }
    void SetLighting(bool value) { Update(lighting_, value); }
    bool LightTwoSide() const { return lightTwoSide_; }
    void SetLightTwoSide(bool value) { Update(lightTwoSide_, value); }
    /// The light that comes from everywhere. Only SetAmbient gives a notice.
    TZylColor& ColorAmbient() { return ambient_; }
    void SetAmbient(const TZylColor& value);
    TZylShadeModel ShadeModel() const { return shadeModel_; }
    void SetShadeModel(TZylShadeModel value) { Update(shadeModel_, value); }

    TZylCullFace CullFace() const { return cullFace_; }
    void SetCullFace(TZylCullFace value) { Update(cullFace_, value); }
    TZylPolygonMode PolygonMode() const { return polygonMode_; }
    void SetPolygonMode(TZylPolygonMode value) { Update(polygonMode_, value); }
    TZylTransparencyMode Transparency() const { return transparency_; }
    void SetTransparency(TZylTransparencyMode value) { Update(transparency_, value); }

    /// Smooths points, lines and polygons, and so blends by alpha unless `Transparency` says otherwise.
    bool Antialiasing() const { return antialiasing_; }
    void SetAntialiasing(bool value) { Update(antialiasing_, value); }
    bool Dithering() const { return dithering_; }
    void SetDithering(bool value) { Update(dithering_, value); }
    TZylQuality PerspectiveCorrection() const { return perspectiveCorrection_; }
    void SetPerspectiveCorrection(TZylQuality value) { Update(perspectiveCorrection_, value); }

    TZylLineStipple LineStipple() const { return lineStipple_; }
    void SetLineStipple(TZylLineStipple value) { Update(lineStipple_, value); }
    /// In pixels; a value that is not positive is ignored. The width starts as 0, which leaves lines as they are.
    float LineWidth() const { return lineWidth_; }
    void SetLineWidth(float value);
    float PointSize() const { return pointSize_; }
    void SetPointSize(float value);

    /// A change shows at the next render, even within the same frame.
    void Changed() override;
    /// Does not copy `Dithering`, `PerspectiveCorrection`, `PointSize` and `LineWidth`.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylAttributes)

private:
    bool lighting_ = false;
    bool lightTwoSide_ = false;
    bool antialiasing_ = false;
    bool dithering_ = false;
    TZylColor ambient_{0x333333};
    TZylShadeModel shadeModel_ = smSmooth;
    TZylCullFace cullFace_ = cfNone;
    TZylPolygonMode polygonMode_ = pmFill;
    TZylTransparencyMode transparency_ = tmNone;
    TZylQuality perspectiveCorrection_ = quDontCare;
    TZylLineStipple lineStipple_ = lsSolid;
    float lineWidth_ = 0;
    float pointSize_ = 1;
};

/// The attributes that were rendered last set nothing when they are rendered again. Null forgets them.
bool IsLastRenderedAttributes(const TZylAttributes* attributes);
void SetLastRenderedAttributes(const TZylAttributes* attributes);

/// Fog for everything rendered after it in the frame. Rendered while disabled, it switches fog off.
class TZylFog : public TZylRender {
    KORVU_CLASS
public:
    using TZylRender::TZylRender;

    TZylFogMode Mode() const { return mode_; }
    void SetMode(TZylFogMode value) { Update(mode_, value); }
    /// For the exponential modes.
    float Density() const { return density_; }
    void SetDensity(float value) { Update(density_, value); }
    /// For fmLinear: the distances from the eye between which the fog closes in.
    float StartDepth() const { return startDepth_; }
    void SetStartDepth(float value) { Update(startDepth_, value); }
    float EndDepth() const { return endDepth_; }
    void SetEndDepth(float value) { Update(endDepth_, value); }

    /// Only SetColor gives a notice.
    TZylColor& Color() { return color_; }
    void SetColor(const TZylColor& value);
    TZylQuality Quality() const { return quality_; }
    void SetQuality(TZylQuality value) { Update(quality_, value); }

    /// Takes nothing from a source that is no fog, and never `Quality`.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylFog)
    void DoDisable(TZylCustomView* view) override;

private:
    static constexpr float kDefaultDensity = 0.2F;

    TZylFogMode mode_ = fmExp;
    float density_ = kDefaultDensity;
    float startDepth_ = 0;
    float endDepth_ = 1;
    TZylColor color_;
    TZylQuality quality_ = quDontCare;
};

}  // namespace korvu
