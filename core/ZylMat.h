#pragma once

#include "core/ZylComp.h"

namespace korvu {

enum TMaterialFace : int { mfFront, mfBack, mfFrontBack };
inline constexpr std::string_view TMaterialFaceStr[] = {"mfFront", "mfBack", "mfFrontBack"};

/// How lit faces reflect light, for everything rendered after it in the frame.
class TZylMaterial : public TZylRender {
    KORVU_CLASS
public:
    explicit TZylMaterial(TComponent* owner);
    ~TZylMaterial() override;

    TMaterialFace Face() const { return face_; }
    void SetFace(TMaterialFace value) { Update(face_, value); }

    TZylColor& ColorAmbient() { return ambient_; }
    TZylColor& ColorDiffuse() { return diffuse_; }
    TZylColor& ColorSpecular() { return specular_; }
    TZylColor& ColorEmission() { return emission_; }
    /// Copies into one of these four, counted from 1; any other index does nothing.
    void SetPartColor(int index, const TZylColor& value);

    /// The higher, the smaller the highlight; a value outside 0..128 is ignored.
    int Shininess() const { return shininess_; }
    void SetShininess(int value);

    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylMaterial)

private:
    TMaterialFace face_ = mfFrontBack;
    TZylColor ambient_{0x333333};
    TZylColor diffuse_{0xCCCCCC};
    TZylColor specular_{clBlack};
    TZylColor emission_{clBlack};
    int shininess_ = 0;
};

/// The material that was rendered last sets nothing when it is rendered again. Null forgets it.
bool IsLastRenderedMaterial(const TZylMaterial* material);
void SetLastRenderedMaterial(const TZylMaterial* material);

}  // namespace korvu
