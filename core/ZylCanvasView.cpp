#include "core/ZylCanvasView.h"

#include "core/ZylGL.h"
#include "core/ZylGlyphLists.h"
#include "host/Published.h"

namespace korvu {
namespace {

void StoreAlpha(float& alpha, float value) {
    if (value >= 0 && value <= 1) alpha = value;
}

void DrawGlyph(const TGlyphBitmap& glyph) {
    const auto advance = static_cast<float>(glyph.Advance);
    // Mesa refuses to compile a bitmap without pixels, and would lose the advance with it.
    constexpr GLubyte kBlank[4] = {};
    if (glyph.Bits.empty()) return glBitmap(1, 1, 0, 0, advance, 0, kBlank);
    glBitmap(glyph.Width, glyph.Height, static_cast<float>(glyph.OriginX), static_cast<float>(glyph.OriginY), advance,
             0, glyph.Bits.data());
}

}  // namespace

const TClass& TZylBrush::Class() {
    static const TClass info = Describe<TZylBrush, TZylProperty>("TZylBrush");
    return info;
}

void TZylBrush::SetAlpha(float value) { StoreAlpha(alpha_, value); }

const TClass& TZylPen::Class() {
    static const TClass info = Describe<TZylPen, TZylProperty>("TZylPen");
    return info;
}

void TZylPen::SetAlpha(float value) { StoreAlpha(alpha_, value); }

const TClass& TZylFont::Class() {
    using T = TZylFont;
    static const TPublished table[] = {Property("Alpha", &T::Alpha, &T::SetAlpha)};
    static const TClass info = Describe<T, TFont>("TZylFont", table);
    return info;
}

void TZylFont::SetAlpha(float value) { StoreAlpha(alpha_, value); }

std::shared_ptr<const TGlyphLists> TZylFont::GlyphLists() {
    if (lists_) return lists_;
    const auto glyphs = GlyphBitmaps();
    if (glyphs) lists_ = TGlyphLists::Create();
    if (lists_) lists_->Define(TGlyphLists::AllCodes(), [&](int code) { DrawGlyph((*glyphs)[code]); });
    return lists_;
}

int TZylFont::GetListBase() { return GlyphLists() ? lists_->Base() : -1; }

void TZylFont::Changed() {
    Reset();
    TFont::Changed();
}

const TClass& TZylCanvasView::Class() {
    static const TClass info = Describe<TZylCanvasView, TZylCustomView>("TZylCanvasView");
    return info;
}

TZylMathVector TZylCanvasView::GDITo3D(double x, double y, double z) const {
    return {2 * x / Width() - 1, 1 - 2 * y / Height(), z};
}

TZylMathVector TZylCanvasView::GDITo3D(double x, double y) const { return {x, Height() - y, 0}; }

}  // namespace korvu
