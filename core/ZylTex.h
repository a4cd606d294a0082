#pragma once

#include "core/ZylComp.h"
#include "host/Graphics.h"

namespace korvu {

/// How a texel combines with the colour beneath it.
enum TZylTexMode : int { tmModulate, tmDecal, tmBlend, tmReplace };
inline constexpr std::string_view TZylTexModeStr[] = {"tmModulate", "tmDecal", "tmBlend", "tmReplace"};

/// tfMagFilter and tfMinFilter interpolate within a picture, tfMipMapFilter between the levels of tfMipMapping.
enum TZylTexFilterFlag { tfMagFilter, tfMinFilter, tfMipMapFilter, tfMipMapping };
using TZylTexFilter = TSet<TZylTexFilterFlag>;
inline constexpr std::string_view TZylTexFilterStr[] = {"tfMagFilter", "tfMinFilter", "tfMipMapFilter", "tfMipMapping"};

/// A bitmap as the texture of everything rendered after it in the frame. Its transformation moves the texture
/// coordinates. Rendered while disabled, it switches texturing off. It never fires its change link.
class TZylTexture : public TZylRender {
    KORVU_CLASS
public:
    explicit TZylTexture(TComponent* owner);
    ~TZylTexture() override;

    /// Changing the bitmap makes the texels anew, all with `Alpha`. One whose sides are not powers of two has no
    /// texels until the first render has scaled it.
    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    void SetBitmap(const TBitmap& value) { bitmap_.Assign(&value); }
    /// A new name loads the bitmap, if there is such a file. Raises EInvalidGraphic for one that is no picture.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);

    static bool IsValidSize(int side);
    /// The memory that a texture with this picture takes once it has been scaled.
    static double BytesFor(const TBitmap& picture);
    /// Has the bitmap pixels, and are its sides powers of two?
    bool Valid() const { return IsValidSize(bitmap_.Width()) && IsValidSize(bitmap_.Height()); }
    /// Does a render bind it? Not when it is disabled or its bitmap is empty.
    bool Shows() const { return Enabled() && !bitmap_.Empty(); }
    /// Stretches the bitmap to the next powers of two. Raises Exception when GLU cannot.
    void ScaleBitmap();

    /// A new value goes into every texel; one outside 0..1 is ignored.
    float Alpha() const { return alpha_; }
    void SetAlpha(float value);
    /// Takes each texel's alpha from the brightness of a picture that is stretched over the texture.
    void SetAlphaBitmap(const TBitmap& picture);
    /// Gives the texels of the colour `key` one alpha and all others another. False when there are no texels.
    bool SetMaskAlpha(double otherAlpha, TColor key, double keyAlpha);

    TZylTexMode Mode() const { return mode_; }
    void SetMode(TZylTexMode value) { parametersChanged_ |= Store(mode_, value); }
    /// For tmBlend.
    TZylColor& BlendColor() { return blendColor_; }
    void SetBlendColor(const TZylColor& value);
    TZylTexFilter Filter() const { return filter_; }
    void SetFilter(TZylTexFilter value);
    /// Stop at the edge instead of repeating.
    bool ClampX() const { return clampX_; }
    void SetClampX(bool value) { clampX_ = value; }
    bool ClampY() const { return clampY_; }
    void SetClampY(bool value) { clampY_ = value; }

    /// The bitmap's change handler: makes the texels anew.
    void BitmapChange(TObject* sender);
    /// Uploads the texels into the texture that is bound, if they have changed. Each render does so.
    void InitTexture();
    /// Makes the next render upload the texels and set the parameters again.
    void Invalidate() { needsUpload_ = parametersChanged_ = true; }
    void Changed() override { Invalidate(); }
    void SubChange(TObject*) override { parametersChanged_ = true; }

    /// Copies the bitmap, but none of the other settings of a texture.
    void Assign(const TPersistent* source) override;
    /// A bitmap without a `FileName` is saved as a side file.
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylTexture)
    void DoDisable(TZylCustomView* view) override;

private:
    friend void DeleteTexture(TZylTexture* texture);

    struct TTexel {
        std::uint8_t Red, Green, Blue, Alpha;
    };

    void Bind();
    void ApplyParameters() const;

    TBitmap bitmap_;
    std::string fileName_;
    float alpha_ = 1;
    TZylTexMode mode_ = tmModulate;
    TZylColor blendColor_;
    TZylTexFilter filter_;
    bool clampX_ = false, clampY_ = false;

    /// The bottom row first.
    std::vector<TTexel> texels_;
    unsigned name_ = 0;
    bool needsUpload_ = true;
    bool parametersChanged_ = true;
};

/// Sets how many textures may hold an OpenGL name at once (at first 4) and returns the limit in force; a count
/// below 1 changes nothing. The texture bound longest ago gives its name up and is uploaded again when next
/// needed, so a frame with more textures than the limit uploads all of them.
int SetMaxTexture(int count);
/// Takes a texture's name away.
void DeleteTexture(TZylTexture* texture);
/// Invalidates every texture that has a name.
void InvalidateTextures();
/// Called by a view. Once a frame has uploaded 4096 x 4096 texels, textures keep their names until the next begins.
void BeginTextureFrame();

/// The texture that is still bound is not bound again. Only one that has a name can be that texture, and
/// RedrawTextures forgets which one it is.
bool IsLastRenderedTex(const TZylTexture* texture);
void SetLastRenderedTex(TZylTexture* texture);
void RedrawTextures();

}  // namespace korvu
