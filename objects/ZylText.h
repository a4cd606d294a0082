#pragma once

#include "core/ZylObj.h"
#include "host/Graphics.h"

namespace korvu {

class TGlyphLists;

/// A line of solid letters. It runs along X from the origin and stands on y = 0, one em to the unit whatever the
/// size of the font; its front lies in z = 0. It is drawn in its colour or, when `Textured`, with its texture, and
/// with the material and attributes in force: it does not render its own.
///
/// The glyphs of the text are made for each render and dropped after it, unless the text is `Cached` or all of
/// them have been made. One set of them serves every view.
class TZylText : public TZylObject {
    KORVU_CLASS
public:
    explicit TZylText(TComponent* owner);

    const std::string& Text() const { return text_; }
    void SetText(const std::string& value) { text_ = value; }
    TFont& Font() { return font_; }
    void SetFont(const TFont& value);
    /// How far the letters reach along -Z.
    float Depth() const { return depth_; }
    void SetDepth(float value) { depth_ = value; }
    /// Outlines stray from their curves by at most 0.01 / Quality; 0 gives the finest. A negative value is ignored.
    float Quality() const { return quality_; }
    void SetQuality(float value);

    void SetCached(bool value) override;
    void SetView(TZylCustomView* value) override;

    /// Make the glyphs that the text still lacks, or those of all codes. These work inside a frame and outside.
    void CreateMetrics();
    void CreateAllMetrics();
    void ClearMetrics() { glyphs_.reset(); }

    /// Makes the x and y of each letter its texture coordinates.
    static void GenerateTexture();

    void Assign(const TPersistent* source) override;
    /// Of the font, a document keeps only the name.
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    void DoRender(TZylCustomView* view) override;

private:
    static constexpr float kDefaultDepth = 0.15F;

    void FontChange();
    void MakeGlyphs(std::string_view codes);

    std::string text_;
    TFont font_;
    float depth_ = kDefaultDepth;
    float quality_ = 0;

    std::shared_ptr<TGlyphLists> glyphs_;
    /// The depth and the quality that the glyphs were made with.
    std::pair<float, float> glyphShape_;
};

}  // namespace korvu
