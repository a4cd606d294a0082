#pragma once

#include <optional>

#include "core/ZylCanvasView.h"
#include "core/ZylObj.h"

namespace korvu {

/// A caption as a flat picture on top of what was drawn before it, with its top left corner where the label's
/// translation appears in the view. The label's rotation and scale act on the picture about that corner, and its
/// `Color`, at first transparent, is the ground behind the letters. A point behind the eye shows no label.
///
/// The caption is painted into the bitmap of `Texture`, which at first is a texture that the label owns. Scene
/// documents can hold a label, but do not give it back.
class TZylLabel : public TZylObject {
    KORVU_CLASS
public:
    explicit TZylLabel(TComponent* owner);

    /// What does not fit into 2048 pixels is cut off.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TZylFont& Font() { return font_; }

    /// How many pixels of the bitmap are shown. A change of the caption, the font or the colour makes them the
    /// caption's size again.
    int Width() const { return width_; }
    void SetWidth(int value) { SetSize(0, value); }
    int Height() const { return height_; }
    void SetHeight(int value) { SetSize(1, value); }
    /// Index 0 is the width, 1 the height.
    void SetSize(int index, int value);

    /// Pixels to the right of the point and below it.
    int ShiftX() const { return shiftX_; }
    void SetShiftX(int value) { shiftX_ = value; }
    int ShiftY() const { return shiftY_; }
    void SetShiftY(int value) { shiftY_ = value; }

    TZylTransparencyMode Transparency() const { return transparency_; }
    void SetTransparency(TZylTransparencyMode value) { transparency_ = value; }

    void SetTexture(TZylTexture* value) override;
    /// Paints the caption into the texture, as the next render does after any change.
    void Init();

    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    void BeforeRender(TZylCustomView* view) override;
    void DoRender(TZylCustomView* view) override;

private:
    void DoOnChange();
    void Draw(TZylCanvasView& view);
    /// In the view's pixels from its top left corner; nothing for a point behind the eye.
    std::optional<TZylMathVector> Anchor(const TZylCanvasView& view) const;

    std::string caption_;
    TZylFont font_;
    int width_ = 0, height_ = 0;
    int shiftX_ = 0, shiftY_ = 0;
    TZylTransparencyMode transparency_ = tmAlpha;

    /// The alpha that the letters have in the texture; nothing while the texture does not hold the caption.
    std::optional<float> paintedAlpha_;
    /// The modelview matrix in which the translation counts.
    TZylMatrix parentFrame_;
};

}  // namespace korvu
