#include "core/ZylTex.h"

#include <algorithm>
#include <bit>

#include "core/ZylDisplayList.h"
#include "core/ZylGL.h"
#include "core/ZylObj.h"
#include "host/Files.h"
#include "host/GLContext.h"
#include "host/Limits.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kCorePage, {&TZylTexture::Class()});

/// With more textures than names, a frame could upload a huge one for each of its objects.
constexpr std::size_t kMostTexelsPerFrame = 4096 * 4096;

int nameLimit = 4;
std::size_t texelsUploaded = 0;
const TZylTexture* lastRendered = nullptr;

/// The textures that hold a name, the one bound longest ago first. Never freed, so that it outlasts them all.
std::vector<TZylTexture*>& NamedTextures() {
    static auto* const textures = new std::vector<TZylTexture*>;
    return *textures;
}

void KeepNames(int count) {
    while (std::ssize(NamedTextures()) > count) DeleteTexture(NamedTextures().front());
}

GLuint AddTexture(TZylTexture* texture) {
    if (texelsUploaded < kMostTexelsPerFrame) KeepNames(nameLimit - 1);
    NamedTextures().push_back(texture);
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

std::uint8_t ToByte(int value) { return static_cast<std::uint8_t>(value); }

std::uint8_t AlphaByte(double alpha) { return ToByte(std::clamp(Round(alpha * 255), 0, 255)); }

int PowerOfTwoSide(int side) { return 2 << ZylMathIntLog2(side - 1); }

GLint MinFilter(TZylTexFilter filter) {
    const bool linear = filter.Contains(tfMinFilter);
    if (!filter.Contains(tfMipMapping)) return linear ? GL_LINEAR : GL_NEAREST;
    if (filter.Contains(tfMipMapFilter)) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

}  // namespace

int SetMaxTexture(int count) {
    if (count > 0) KeepNames(nameLimit = count);
    return nameLimit;
}

void DeleteTexture(TZylTexture* texture) {
    if (std::erase(NamedTextures(), texture) == 0) return;
    if (const TSharedContextScope context; context) glDeleteTextures(1, &texture->name_);
    if (IsLastRenderedTex(texture)) RedrawTextures();
    texture->name_ = 0;
    texture->needsUpload_ = true;
}

void InvalidateTextures() {
    for (TZylTexture* texture : NamedTextures()) texture->Invalidate();
}

void BeginTextureFrame() { texelsUploaded = 0; }

bool IsLastRenderedTex(const TZylTexture* texture) { return texture && texture == lastRendered; }

void SetLastRenderedTex(TZylTexture* texture) {
    if (std::erase(NamedTextures(), texture) == 0) return;
    NamedTextures().push_back(texture);
    lastRendered = texture;
}

void RedrawTextures() { lastRendered = nullptr; }

const TClass& TZylTexture::Class() {
    using T = TZylTexture;
    static const TPublished table[] = {
        Picture("Bitmap", &T::Bitmap),
        Property("Alpha", &T::Alpha, &T::SetAlpha),
        EnumProperty("Mode", &T::Mode, &T::SetMode, TZylTexModeStr),
        Nested("BlendColor", &T::BlendColor),
        EnumProperty("Filter", &T::Filter, &T::SetFilter, TZylTexFilterStr),
        Property("ClampX", &T::ClampX, &T::SetClampX),
        Property("ClampY", &T::ClampY, &T::SetClampY),
        Property("FileName", &T::FileName, &T::SetFileName, ""),
        Nested("Transformation", &T::Transformation),
        Reference("View", &T::View, &T::SetView),
        Event("OnBeforeRender", &T::OnBeforeRender),
        Event("OnAfterRender", &T::OnAfterRender),
    };
    static const TClass info = Describe<T, TZylRender>("TZylTexture", table);
    return info;
}

TZylTexture::TZylTexture(TComponent* owner) : TZylRender(owner) {
    bitmap_.OnChange = [this](TObject* sender) { BitmapChange(sender); };
}

TZylTexture::~TZylTexture() { DeleteTexture(this); }

void TZylTexture::SetFileName(const std::string& value) {
    if (value == fileName_) return;
    if (const auto path = FindFile(value); path && !Designing()) bitmap_.LoadFromFile(*path);
    fileName_ = value;
}

bool TZylTexture::IsValidSize(int side) { return std::has_single_bit(static_cast<unsigned>(side)); }

double TZylTexture::BytesFor(const TBitmap& picture) {
    return (sizeof(TColor) + sizeof(TTexel)) * std::bit_ceil<std::size_t>(picture.Width()) *
           std::bit_ceil<std::size_t>(picture.Height());
}

void TZylTexture::BitmapChange(TObject*) {
    texels_.clear();
    if (Designing()) return;
    if (Valid()) {
        const std::uint8_t alpha = AlphaByte(alpha_);
        texels_.reserve(bitmap_.Pixels().size());
        for (int y = bitmap_.Height() - 1; y >= 0; --y)
            for (const TColor color : bitmap_.ScanLine(y))
                texels_.push_back(
                    {ToByte(GetRValue(color)), ToByte(GetGValue(color)), ToByte(GetBValue(color)), alpha});
    }
    Changed();
}

void TZylTexture::ScaleBitmap() {
    const TSharedContextScope context;  // GLU asks OpenGL how rows are packed
    if (bitmap_.Empty() || !context) return;
    int width = PowerOfTwoSide(bitmap_.Width());
    int height = PowerOfTwoSide(bitmap_.Height());
    while (std::int64_t{width} * height > kMostPixels) (width > height ? width : height) /= 2;
    std::vector<TColor> scaled(static_cast<std::size_t>(width) * height);
    const GLint error = gluScaleImage(GL_RGBA, bitmap_.Width(), bitmap_.Height(), GL_UNSIGNED_BYTE,
                                      bitmap_.Pixels().data(), width, height, GL_UNSIGNED_BYTE, scaled.data());
    if (error != 0)
        throw Exception(std::string("gluScaleImage error ") + reinterpret_cast<const char*>(gluErrorString(error)));
    bitmap_.SetPixels(width, height, std::move(scaled));
}

void TZylTexture::SetAlpha(float value) {
    if (!(value >= 0 && value <= 1) || !Store(alpha_, value)) return;
    const std::uint8_t alpha = AlphaByte(value);
    for (TTexel& texel : texels_) texel.Alpha = alpha;
    Changed();
}

void TZylTexture::SetAlphaBitmap(const TBitmap& picture) {
    const std::int64_t width = bitmap_.Width();
    const std::int64_t height = bitmap_.Height();
    for (std::int64_t i = 0; i < std::ssize(texels_); ++i) {
        const auto x = static_cast<int>(i % width * picture.Width() / width);
        const auto y = static_cast<int>((height - 1 - i / width) * picture.Height() / height);
        const TColor color = picture.Pixel(x, y);
        texels_[i].Alpha = ToByte((GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3);
    }
    Invalidate();
}

bool TZylTexture::SetMaskAlpha(double otherAlpha, TColor key, double keyAlpha) {
    const std::uint8_t forOthers = AlphaByte(otherAlpha);
    const std::uint8_t forKey = AlphaByte(keyAlpha);
    for (TTexel& texel : texels_) texel.Alpha = RGB(texel.Red, texel.Green, texel.Blue) == key ? forKey : forOthers;
    Invalidate();
    return !texels_.empty();
}

void TZylTexture::SetBlendColor(const TZylColor& value) {
    blendColor_.Assign(&value);
    parametersChanged_ = true;
}

void TZylTexture::SetFilter(TZylTexFilter value) {
    needsUpload_ |= value.Contains(tfMipMapping) != filter_.Contains(tfMipMapping);
    parametersChanged_ |= Store(filter_, value);
}

void TZylTexture::DoRender(TZylCustomView*) {
    if (bitmap_.Empty()) return;
    glEnable(GL_TEXTURE_2D);
    if (!parametersChanged_ && IsLastRenderedTex(this)) return;
    // Never part of a display list, where the name would outlast its loss and an upload would be repeated for ever.
    TZylDisplayList::RunLive(this, [this] { Bind(); });
}

void TZylTexture::Bind() {
    if (!Valid()) ScaleBitmap();
    if (name_ == 0) name_ = AddTexture(this);
    SetLastRenderedTex(this);
    glBindTexture(GL_TEXTURE_2D, name_);
    InitTexture();
    ApplyParameters();
    parametersChanged_ = false;
}

void TZylTexture::InitTexture() {
    if (texels_.empty() || !needsUpload_) return;
    const int width = bitmap_.Width();
    const int height = bitmap_.Height();
    if (filter_.Contains(tfMipMapping))
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels_.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels_.data());
    texelsUploaded += texels_.size();
    needsUpload_ = false;
}

void TZylTexture::ApplyParameters() const {
    constexpr GLint kModes[] = {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EntryOf(kModes, mode_, GL_MODULATE));
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blendColor_.GetParams().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(filter_));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_.Contains(tfMagFilter) ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX_ ? GL_CLAMP : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY_ ? GL_CLAMP : GL_REPEAT);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    Transformation().Execute();
    glMatrixMode(GL_MODELVIEW);
}

void TZylTexture::DoDisable(TZylCustomView*) { glDisable(GL_TEXTURE_2D); }

void TZylTexture::Assign(const TPersistent* source) {
    if (const auto* texture = dynamic_cast<const TZylTexture*>(source)) SetBitmap(texture->bitmap_);
    TZylRender::Assign(source);
}

void TZylTexture::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    exchange.addtag("Alpha", alpha_, 1.0);
    exchange.addtag("Mode", mode_, TZylTexModeStr);
    exchange.addtag("ClampX", clampX_, false);
    exchange.addtag("ClampY", clampY_, false);
    exchange.addtag("Filter", filter_, TZylTexFilterStr);
    blendColor_.WriteComp(exchange, "BlendColor");
    // The current directory may have changed since the picture was loaded, and its name would then lead nowhere.
    if (!fileName_.empty() && (bitmap_.Empty() || FindFile(fileName_))) return exchange.addtag("Bitmap", fileName_, "");

    const std::string sideFile = exchange.GetAFilename("bmp");  // an empty bitmap uses up its number too
    if (bitmap_.Empty()) return;
    exchange.SaveSideFile(sideFile, bitmap_.SaveToMemory());
    exchange.addtag("Bitmap", sideFile, "");
}

void TZylTexture::ReadValues(IZylExchange& exchange) {
    TZylRender::ReadValues(exchange);
    SetAlpha(exchange.getvalue("Alpha", alpha_));
    SetMode(exchange.getenums<TZylTexMode>("Mode", TZylTexModeStr));
    clampX_ = exchange.getvalue("ClampX", false);
    clampY_ = exchange.getvalue("ClampY", false);
    exchange.getvalue("Filter", filter_, TZylTexFilterStr);
    const std::string fileName = exchange.getvalue("Bitmap", "");
    const auto load = [this](const std::string& path) {
        bitmap_.LoadFromFile(path);
        return BytesFor(bitmap_);
    };
    if (!Designing()) exchange.LoadSideFile(fileName, 0, load);
    fileName_ = fileName;  // not that of a file that has raised, which would stop every later load too
}

TZylExchangeable* TZylTexture::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part = ReadPart(exchange, tag, {{"BlendColor", &blendColor_}});
    return part ? part : TZylRender::ReadComp(exchange, tag);
}

}  // namespace korvu
