#include "host/Graphics.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>

#include "host/Files.h"
#include "host/GraphicsQt.h"
#include "host/Limits.h"

namespace korvu {
namespace {

constexpr int kLongestSide = 1 << 16;
constexpr TColor kColorBits = 0xFFFFFF;
constexpr std::string_view kDataScheme = "data:", kBase64Mark = ";base64,";

std::size_t CheckedArea(int width, int height) {
    const std::int64_t area = std::int64_t{width} * height;
    if (std::min(width, height) < 0 || std::max(width, height) > kLongestSide || area > kMostPixels)
        throw EInvalidGraphic("A picture cannot be " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels");
    return static_cast<std::size_t>(area);
}

/// Qt knows more formats, but a stranger's file gets to meet these three decoders only.
QByteArray FormatOf(std::string_view bytes) {
    if (bytes.starts_with("BM")) return "bmp";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "jpeg";
    if (bytes.starts_with("\x89PNG")) return "png";
    throw EInvalidGraphic("Not a BMP, JPEG or PNG picture");
}

/// Qt reports success for a BMP file that ends before its last row.
bool IsCutShortBmp(std::string_view bytes, QSize size) {
    constexpr std::size_t kRowsOffsetAt = 10, kHeaderSizeAt = 14, kOldDepthAt = 24, kDepthAt = 28, kCompressionAt = 30;
    constexpr std::uint32_t kOldHeaderSize = 12, kRunLength8 = 1, kRunLength4 = 2;
    const auto field = [&](std::size_t at) -> std::uint64_t {
        return at + sizeof(quint32) <= bytes.size() ? qFromLittleEndian<quint32>(bytes.data() + at) : 0;
    };
    const bool old = field(kHeaderSizeAt) == kOldHeaderSize;
    if (!old && (field(kCompressionAt) == kRunLength8 || field(kCompressionAt) == kRunLength4)) return false;

    const std::uint64_t rowBits = (field(old ? kOldDepthAt : kDepthAt) & 0xFFFF) * size.width();
    const std::uint64_t firstRow = std::max(field(kRowsOffsetAt), kHeaderSizeAt + field(kHeaderSizeAt));
    return firstRow + (rowBits + 31) / 32 * 4 * size.height() > bytes.size();
}

QImage Decode(std::string_view bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), std::ssize(bytes));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, FormatOf(bytes));
    reader.setAutoDetectImageFormat(false);

    const QSize size = reader.size();
    if (!size.isEmpty() && CheckedArea(size.width(), size.height()) > 0 &&
        !(reader.format() == "bmp" && IsCutShortBmp(bytes, size))) {
        // The decoder fills this very image, so pixels that a run-length file skips show nothing of our memory.
        QImage image(size, reader.imageFormat());
        image.fill(0);
        if (reader.read(&image) && image.size() == size) return std::move(image).convertToFormat(QImage::Format_ARGB32);
    }
    throw EInvalidGraphic("The picture is damaged");
}

std::string Encode(const TBitmap& bitmap, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!ToQImage(bitmap).save(&buffer, format)) throw EInvalidGraphic("An empty picture cannot be saved");
    return bytes.toStdString();
}

}  // namespace

QImage ToQImage(const TBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        std::ranges::transform(bitmap.ScanLine(y), reinterpret_cast<QRgb*>(image.scanLine(y)),
                               [](TColor color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)); });
    }
    return image;
}

const TClass& TBitmap::Class() {
    static const TClass info = Describe<TBitmap, TPersistent>("TBitmap");
    return info;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height)
    : width_(width), height_(height), pixels_(CheckedArea(width, height), clWhite) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    std::vector<TColor> pixels(CheckedArea(width, height), clWhite);
    for (int y = 0; y < std::min(height, height_); ++y)
        std::ranges::copy(ScanLine(y).first(std::min(width, width_)), pixels.begin() + y * width);
    SetPixels(width, height, std::move(pixels));
}

TColor TBitmap::Pixel(int x, int y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_ ? pixels_[y * width_ + x] : clBlack;
}

std::span<const TColor> TBitmap::ScanLine(int y) const {
    CheckIndex(y, height_);
    return Pixels().subspan(y * width_, width_);
}

void TBitmap::SetPixels(int width, int height, std::vector<TColor> pixels) {
    if (pixels.size() != CheckedArea(width, height)) throw EInvalidGraphic("The pixels do not fit the picture's size");
    for (TColor& pixel : pixels) pixel &= kColorBits;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    Changed();
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
    return *canvas_;
}

void TBitmap::Assign(const TPersistent* source) {
    const auto* const bitmap = dynamic_cast<const TBitmap*>(source);
    if (bitmap && bitmap != this) SetPixels(bitmap->width_, bitmap->height_, bitmap->pixels_);
}

void TBitmap::LoadFromFile(const std::string& path) { LoadFromMemory(ReadFile(path)); }

void TBitmap::LoadFromMemory(std::string_view bytes) {
    const QImage image = Decode(bytes);
    if (image.isNull()) throw std::bad_alloc();
    const std::span decoded(reinterpret_cast<const QRgb*>(image.constBits()), image.width() * image.height());
    std::vector<TColor> pixels(decoded.size());
    std::ranges::transform(decoded, pixels.begin(), [](QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); });
    SetPixels(image.width(), image.height(), std::move(pixels));
}

void TBitmap::SaveToFile(const std::string& path) const {
    ReplaceFile(path, Encode(*this, UpperCase(path).ends_with(".PNG") ? "png" : "bmp"));
}

std::string TBitmap::SaveToMemory() const { return Encode(*this, "bmp"); }

void TBitmap::Changed() { Raise(OnChange, this); }

void TCanvas::FillRect(const TRect& rect) {
    Fill(rect, brushColor_);
    bitmap_.Changed();
}

void TCanvas::Fill(const TRect& rect, TColor color) {
    const int left = std::clamp(rect.Left, 0, bitmap_.width_), right = std::clamp(rect.Right, left, bitmap_.width_);
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, bitmap_.height_); ++y)
        std::fill_n(bitmap_.pixels_.begin() + y * bitmap_.width_ + left, right - left, color & kColorBits);
}

std::string detail::PictureToText(const TBitmap& bitmap) {
    if (bitmap.Empty()) return {};
    const QByteArray digits = QByteArray::fromStdString(Encode(bitmap, "png")).toBase64();
    return std::string(kDataScheme).append("image/png").append(kBase64Mark).append(digits.toStdString());
}

void detail::PictureFromText(std::string_view text, TBitmap& bitmap) {
    if (text.empty()) return bitmap.SetSize(0, 0);
    if (const auto resource = FindResource(text)) return bitmap.LoadFromMemory(*resource);

    const std::size_t mark = text.find(kBase64Mark);
    if (!text.starts_with(kDataScheme) || mark == std::string_view::npos)
        throw EConvertError("The program holds no picture named '" + std::string(text) + "'");
    text.remove_prefix(mark + kBase64Mark.size());
    bitmap.LoadFromMemory(QByteArray::fromBase64(QByteArray(text.data(), std::ssize(text))).toStdString());
}

}  // namespace korvu
