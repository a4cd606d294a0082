#pragma once

#include "core/ZylComp.h"

namespace korvu {

enum TLightID { idLight0, idLight1, idLight2, idLight3, idLight4, idLight5, idLight6, idLight7 };
inline constexpr std::string_view TLightIDStr[] = {"idLight0", "idLight1", "idLight2", "idLight3",
                                                   "idLight4", "idLight5", "idLight6", "idLight7"};

enum TLightKind { lkPoint, lkDirection, lkSpot };
inline constexpr std::string_view TLightKindStr[] = {"lkPoint", "lkDirection", "lkSpot"};

/// A light at the origin of its transformation, for everything rendered after it in the frame. It shows on what
/// is drawn with attributes that have `Lighting`. Rendered while disabled, it switches itself off.
class TZylLight : public TZylRender {
    KORVU_CLASS
public:
    explicit TZylLight(TComponent* owner);

    /// Which of OpenGL's lights it drives; give each light of a scene its own.
    TLightID ID() const { return id_; }
    void SetID(TLightID value) { id_ = value; }
    /// GL_LIGHT0 and so on.
    unsigned GetLightID() const;

    TZylColor& ColorAmbient() { return ambient_; }
    TZylColor& ColorDiffuse() { return diffuse_; }
    TZylColor& ColorSpecular() { return specular_; }
    void SetAmbient(const TZylColor& value) { ambient_.Assign(&value); }
    void SetDiffuse(const TZylColor& value) { diffuse_.Assign(&value); }
    void SetSpecular(const TZylColor& value) { specular_.Assign(&value); }

    /// A new kind resets `CutOff`.
    TLightKind Kind() const { return kind_; }
    void SetKind(TLightKind value);
    /// Half the opening of a spot's cone, limited to 0..90 degrees; always 180 for the other kinds.
    float CutOff() const { return cutOff_; }
    void SetCutOff(float value);
    /// Where a directional light comes from, and where a spot shines to.
    TZylDirection& Direction() { return direction_; }
    void SetDirection(const TZylDirection& value) { direction_.Assign(&value); }

    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylLight)
    void DoDisable(TZylCustomView* view) override;

private:
    static constexpr float kNoCone = 180;
    static constexpr float kWidestCone = 90;

    TLightID id_ = idLight0;
    TZylColor ambient_{clBlack};
    TZylColor diffuse_;
    TZylColor specular_;
    TLightKind kind_ = lkPoint;
    float cutOff_ = kNoCone;
    TZylDirection direction_;
};

}  // namespace korvu
