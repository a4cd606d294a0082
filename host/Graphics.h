#pragma once

// Bitmaps and fonts. Bitmaps need no application; anything that measures or draws text does.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "host/Published.h"

namespace korvu {

/// The bytes are no picture that can be read.
struct EInvalidGraphic : Exception {
    using Exception::Exception;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

/// The picture of one character, laid out as glBitmap takes it at its default unpacking: one bit a pixel, the
/// bottom row first, each row padded to four bytes.
struct TGlyphBitmap {
    int Width = 0, Height = 0;
    /// Where the pen stands on the baseline, from the picture's lower left corner.
    int OriginX = 0, OriginY = 0;
    int Advance = 0;
    std::vector<std::uint8_t> Bits;
};

/// The shape of one character, one em high, with x to the right and y up from the pen on the baseline.
struct TGlyphOutline {
    using TVertex = std::array<float, 2>;
    /// Closed loops that have the ink on their left; the first point is not repeated.
    std::vector<std::vector<TVertex>> Contours;
    /// The filled shape, three counter-clockwise vertices to a triangle.
    std::vector<TVertex> Triangles;
    float Advance = 0;
};

inline constexpr int kGlyphCount = 256;
using TGlyphBitmaps = std::array<TGlyphBitmap, kGlyphCount>;
using TGlyphOutlines = std::array<TGlyphOutline, kGlyphCount>;

/// The glyph codes (Windows-1252) of a text. Valid UTF-8 is converted, with "?" for what has no code; any other
/// text is taken to be codes already.
std::string GlyphCodes(std::string_view text);

class TFont : public TPersistent {
    KORVU_CLASS
public:
    const std::string& Name() const { return name_; }
    void SetName(const std::string& value);
    /// In pixels: negative for the height of the em, positive for the height of a line. An em is drawn at most 512
    /// pixels high.
    int Height() const { return height_; }
    void SetHeight(int value);
    /// The height in points, at 96 pixels to the inch.
    int Size() const;
    void SetSize(int value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch value);
    /// Stored for the program; glyph codes are always Windows-1252.
    int Charset() const { return charset_; }
    void SetCharset(int value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);

    void Assign(const TPersistent* source) override;

    /// Not antialiased. Fonts that look alike share one table. Null when there is no application.
    std::shared_ptr<const TGlyphBitmaps> GlyphBitmaps() const;
    /// Independent of the size, without underline or strike-out, and tessellated once for each face. Null when
    /// there is no application.
    std::shared_ptr<const TGlyphOutlines> GlyphOutlines() const;

    TNotifyEvent OnChange;

protected:
    /// Called after every change of a property; raises OnChange.
    virtual void Changed();

private:
    template <class Value>
    void Update(Value& field, const Value& value) {
        if (Store(field, value)) Changed();
    }

    std::string name_ = "Arial";
    int height_ = -11;
    TFontStyles style_;
    TFontPitch pitch_ = fpDefault;
    int charset_ = 1;
    TColor color_ = clBlack;
};

class TCanvas;

/// A picture in memory: one TColor a pixel, the top row first.
class TBitmap : public TPersistent {
    KORVU_CLASS
public:
    TBitmap();
    /// A white picture.
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    /// What fits is kept and new pixels are white. Raises EInvalidGraphic for a size beyond reason.
    void SetSize(int width, int height);

    /// Black outside the picture.
    TColor Pixel(int x, int y) const;
    std::span<const TColor> Pixels() const { return pixels_; }
    std::span<const TColor> ScanLine(int y) const;
    /// Replaces the picture; `pixels` holds width x height colours.
    void SetPixels(int width, int height, std::vector<TColor> pixels);

    /// Draws into this bitmap; each operation is one change.
    TCanvas& Canvas();

    void Assign(const TPersistent* source) override;

    /// BMP, JPEG or PNG, told by the content. They raise EFileError or EInvalidGraphic and then change nothing.
    void LoadFromFile(const std::string& path);
    void LoadFromMemory(std::string_view bytes);
    /// Writes PNG when the name ends in ".png", else a 24-bit BMP; the file is replaced whole or not at all.
    void SaveToFile(const std::string& path) const;
    /// The bytes of that BMP file.
    std::string SaveToMemory() const;

    /// Raised after every change of the size or the pixels.
    TNotifyEvent OnChange;

private:
    friend class TCanvas;

    void Changed();

    int width_ = 0, height_ = 0;
    std::vector<TColor> pixels_;
    std::unique_ptr<TCanvas> canvas_;
};

/// Draws into the bitmap that owns it; what falls outside is dropped. Text is UTF-8, or else Windows-1252. It is
/// not antialiased, and without an application it has no extent.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

    TFont& Font() { return font_; }
    /// The colour of fills and of the ground behind text.
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor value) { brushColor_ = value; }

    void FillRect(const TRect& rect);

    /// The size in pixels of one line of text.
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    /// Writes one line, its top left corner at (x, y), in the font's colour on the brush's.
    void TextOut(int x, int y, std::string_view text);

private:
    void Fill(const TRect& rect, TColor color);

    TBitmap& bitmap_;
    TFont font_;
    TColor brushColor_ = clWhite;
};

namespace detail {
std::string PictureToText(const TBitmap& bitmap);
void PictureFromText(std::string_view text, TBitmap& bitmap);
}  // namespace detail

/// An owned bitmap. A form names a picture that is compiled into the program, or holds it as a "data:" address.
template <class Class>
TPublished Picture(std::string_view name, TBitmap& (Class::*get)()) {
    const auto read = [=](const TPersistent& object) {
        return detail::PictureToText((const_cast<Class&>(static_cast<const Class&>(object)).*get)());
    };
    const auto write = [=](TPersistent& object, std::string_view text) {
        detail::PictureFromText(text, (static_cast<Class&>(object).*get)());
    };
    return {name, TPublished::TValue{read, write, ""}};
}

}  // namespace korvu
