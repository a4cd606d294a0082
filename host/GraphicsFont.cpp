#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "host/GraphicsQt.h"
#include "host/Tessellator.h"

namespace korvu {
namespace {

constexpr std::string_view kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr std::string_view kPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};

constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr int kDefaultEm = 11, kLargestEm = 512;

/// Windows-1252 is Latin-1 but for these characters, which have the codes from 128 on.
constexpr int kFirstSpecialCode = 128;
constexpr std::u16string_view kSpecialCharacters = u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
static_assert(kSpecialCharacters.size() == 32);

char32_t CharacterOf(int code) {
    const auto special = static_cast<std::size_t>(code - kFirstSpecialCode);
    return special < kSpecialCharacters.size() ? kSpecialCharacters[special] : code;
}

char CodeOf(char32_t character) {
    const auto special = std::ranges::find(kSpecialCharacters, character);
    if (special != kSpecialCharacters.end())
        return static_cast<char>(kFirstSpecialCode + (special - kSpecialCharacters.begin()));
    return character < kGlyphCount && CharacterOf(static_cast<int>(character)) == character
               ? static_cast<char>(character)
               : '?';
}

bool HasApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFont CrispFont(const TFont& font) {
    QFont crisp = ToQFont(font);
    crisp.setStyleStrategy(QFont::NoAntialias);
    crisp.setHintingPreference(QFont::PreferFullHinting);
    return crisp;
}

/// Calls `plot(x, y)` for each pixel of `area` that the text inks when the pen starts at `pen` on the baseline.
template <class Plot>
void ForEachInkedPixel(const QFont& font, const QString& text, QPointF pen, const QRect& area, Plot plot) {
    QImage ink(area.size(), QImage::Format_RGB32);
    if (ink.isNull()) return;
    ink.fill(Qt::white);
    {
        QPainter painter(&ink);
        painter.setFont(font);
        painter.drawText(pen - area.topLeft(), text);
    }
    for (int y = 0; y < ink.height(); ++y) {
        const auto* const row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        for (int x = 0; x < ink.width(); ++x)
            if (qGreen(row[x]) < 128) plot(area.left() + x, area.top() + y);
    }
}

TGlyphBitmap MakeGlyphBitmap(const QFont& font, const QString& character) {
    const QFontMetrics metrics(font);
    TGlyphBitmap glyph;
    glyph.Advance = metrics.horizontalAdvance(character);

    // Hinting and underlines put ink outside the box that the metrics give, so the box is found from the ink.
    const int margin = metrics.height() / 8 + 2;
    const QRect cell(0, -metrics.ascent(), glyph.Advance, metrics.height());
    const QRect area = (cell | metrics.boundingRect(character)).adjusted(-margin, -margin, margin, margin);
    std::vector<QPoint> inked;
    QRect box;
    ForEachInkedPixel(font, character, {}, area, [&](int x, int y) {
        inked.emplace_back(x, y);
        box |= QRect(x, y, 1, 1);
    });

    glyph.Width = box.width();
    glyph.Height = box.height();
    glyph.OriginX = -box.left();
    glyph.OriginY = box.bottom() + 1;
    const int rowBytes = (glyph.Width + 31) / 32 * 4;
    glyph.Bits.resize(rowBytes * glyph.Height);
    for (const QPoint pixel : inked) {
        const int column = pixel.x() - box.left(), row = box.bottom() - pixel.y();
        glyph.Bits[row * rowBytes + column / 8] |= 0x80 >> column % 8;
    }
    return glyph;
}

TGlyphOutline MakeGlyphOutline(const QFont& font, const QString& character) {
    // Qt flattens curves to within half a unit, which is then about a thousandth of an em.
    constexpr double kFlatteningEm = 400;
    const double em = font.pixelSize();
    QPainterPath path;
    path.addText(0, 0, font, character);

    TContours contours;
    for (const QPolygonF& polygon :
         path.toSubpathPolygons(QTransform::fromScale(kFlatteningEm / em, -kFlatteningEm / em))) {
        auto& contour = contours.emplace_back();
        for (const QPointF point : polygon)
            contour.push_back(
                {static_cast<float>(point.x() / kFlatteningEm), static_cast<float>(point.y() / kFlatteningEm)});
    }

    TGlyphOutline glyph;
    glyph.Contours = BoundaryOf(contours);
    glyph.Triangles = TrianglesOf(glyph.Contours);
    glyph.Advance = static_cast<float>(QFontMetricsF(font).horizontalAdvance(character) / em);
    return glyph;
}

/// The table of all glyphs of a font, made at the first call for that font.
template <class Glyph>
auto GlyphTable(const QFont& font, Glyph (*makeGlyph)(const QFont&, const QString&)) {
    using TTable = std::array<Glyph, kGlyphCount>;
    constexpr std::size_t kMostFontsKept = 32;
    static std::map<std::tuple<std::string, int, bool, bool, bool, bool, bool>, std::shared_ptr<const TTable>> tables;

    const std::tuple key(UpperCase(font.family().toStdString()), font.pixelSize(), font.bold(), font.italic(),
                         font.underline(), font.strikeOut(), font.fixedPitch());
    if (const auto found = tables.find(key); found != tables.end()) return found->second;
    if (tables.size() >= kMostFontsKept)
        std::erase_if(tables, [](const auto& entry) { return entry.second.use_count() == 1; });

    auto table = std::make_shared<TTable>();
    for (int code = 0; code < kGlyphCount; ++code) {
        const QChar character(CharacterOf(code));
        if (character.category() != QChar::Other_Control) (*table)[code] = makeGlyph(font, character);
    }
    return tables[key] = std::move(table);
}

}  // namespace

QString DecodeText(std::string_view text) {
    const QByteArrayView bytes(text.data(), std::ssize(text));
    if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
    QString characters;
    for (const unsigned char code : text) characters += QChar(CharacterOf(code));
    return characters;
}

std::string GlyphCodes(std::string_view text) {
    if (std::ranges::all_of(text, [](unsigned char byte) { return byte < kFirstSpecialCode; }))
        return std::string(text);
    std::string codes;
    for (const char32_t character : DecodeText(text).toUcs4()) codes += CodeOf(character);
    return codes;
}

QFont ToQFont(const TFont& font) {
    const TFontStyles style = font.Style();
    QFont result(DecodeText(font.Name()));
    result.setBold(style.Contains(fsBold));
    result.setItalic(style.Contains(fsItalic));
    result.setUnderline(style.Contains(fsUnderline));
    result.setStrikeOut(style.Contains(fsStrikeOut));
    result.setFixedPitch(font.Pitch() == fpFixed);
    result.setStyleHint(font.Pitch() == fpFixed ? QFont::Monospace : QFont::SansSerif);

    double em = font.Height() == 0 ? kDefaultEm : std::abs(static_cast<double>(font.Height()));
    if (font.Height() > 0) {
        result.setPixelSize(kLargestEm);
        em *= kLargestEm / QFontMetricsF(result).height();
    }
    result.setPixelSize(std::clamp(Round(em), 1, kLargestEm));
    return result;
}

const TClass& TFont::Class() {
    using T = TFont;
    // No defaults, since each owner of a font has its own. Height is finer than Size and so comes after it.
    static const TPublished table[] = {
        Property("Name", &T::Name, &T::SetName),
        Property("Size", &T::Size, &T::SetSize),
        Property("Height", &T::Height, &T::SetHeight),
        EnumProperty("Style", &T::Style, &T::SetStyle, kStyleNames),
        EnumProperty("Pitch", &T::Pitch, &T::SetPitch, kPitchNames),
        Property("Charset", &T::Charset, &T::SetCharset),
        Property("Color", &T::Color, &T::SetColor),
    };
    static const TClass info = Describe<T, TPersistent>("TFont", table);
    return info;
}

void TFont::SetName(const std::string& value) { Update(name_, value); }

void TFont::SetHeight(int value) { Update(height_, value); }

int TFont::Size() const { return Round(height_ / -kPixelsPerPoint); }

void TFont::SetSize(int value) { SetHeight(Round(value * -kPixelsPerPoint)); }

void TFont::SetStyle(TFontStyles value) { Update(style_, value); }

void TFont::SetPitch(TFontPitch value) { Update(pitch_, value); }

void TFont::SetCharset(int value) { Update(charset_, value); }

void TFont::SetColor(TColor value) { Update(color_, value); }

void TFont::Assign(const TPersistent* source) {
    const auto* const font = dynamic_cast<const TFont*>(source);
    const auto values = [](auto& f) { return std::tie(f.name_, f.height_, f.style_, f.pitch_, f.charset_, f.color_); };
    if (!font || values(*font) == values(*this)) return;
    values(*this) = values(*font);
    Changed();
}

void TFont::Changed() { Raise(OnChange, this); }

std::shared_ptr<const TGlyphBitmaps> TFont::GlyphBitmaps() const {
    return HasApplication() ? GlyphTable(CrispFont(*this), MakeGlyphBitmap) : nullptr;
}

std::shared_ptr<const TGlyphOutlines> TFont::GlyphOutlines() const {
    if (!HasApplication()) return nullptr;
    constexpr int kDesignEm = 2048;
    QFont face = ToQFont(*this);
    face.setPixelSize(kDesignEm);
    face.setHintingPreference(QFont::PreferNoHinting);
    face.setUnderline(false);
    face.setStrikeOut(false);
    // A document may name any number of fonts. Those that are not installed share the table of their stand-in.
    face.setFamily(QFontInfo(face).family());
    return GlyphTable(face, MakeGlyphOutline);
}

int TCanvas::TextWidth(std::string_view text) const {
    return HasApplication() ? QFontMetrics(CrispFont(font_)).horizontalAdvance(DecodeText(text)) : 0;
}

int TCanvas::TextHeight(std::string_view) const {
    return HasApplication() ? QFontMetrics(CrispFont(font_)).height() : 0;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    if (!HasApplication()) return;
    const QFont font = CrispFont(font_);
    Fill({x, y, Round(1.0 * x + TextWidth(text)), Round(1.0 * y + TextHeight(text))}, brushColor_);

    // Accents may reach beyond the line's box, though not by a whole line.
    const QFontMetricsF metrics(font);
    const QRectF band(0, y - metrics.height(), bitmap_.Width(), 3 * metrics.height());
    const QRect area = (band & QRectF(0, 0, bitmap_.Width(), bitmap_.Height())).toRect();
    const QPointF pen(x, 1.0 * y + Round(metrics.ascent()));
    ForEachInkedPixel(font, DecodeText(text), pen, area, [&](int column, int row) {
        Fill({column, row, column + 1, row + 1}, font_.Color());
    });
    bitmap_.Changed();
}

}  // namespace korvu
