#include "objects/ZylLabel.h"

#include <algorithm>
#include <bit>

#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kObjectsPage, {&TZylLabel::Class()});

constexpr int kLongestSide = 2048;

int BitmapSide(int pixels) { return std::clamp(pixels, 0, kLongestSide); }

int TextureSide(int pixels) { return static_cast<int>(std::bit_ceil<unsigned>(std::max(BitmapSide(pixels), 2))); }

/// As much of a caption as can possibly show, so that measuring a huge one costs no more.
std::string VisiblePart(std::string_view caption) {
    std::size_t length = std::min<std::size_t>(caption.size(), 2 * kLongestSide);
    const auto continuesCharacter = [&](std::size_t i) { return i < caption.size() && (caption[i] & 0xC0) == 0x80; };
    while (length > 0 && continuesCharacter(length)) --length;
    return std::string(caption.substr(0, length));
}

/// The letters are told from the ground by their colour alone, so the ground is one step off the object's colour,
/// which may well be theirs. The step is taken in red, and never so that it borrows from green.
TColor GroundColor(TColor object, TColor letters) {
    const TColor ground = GetRValue(object) == 0 ? object + 1 : object - 1;
    return ((ground ^ letters) & clWhite) == 0 ? object : ground;
}

bool BehindTheEye(const TZylMatrix& modelview, const TZylMathVector& point) {
    TZylMatrix projection;
    projection.PickGLProjectionMatrix();
    return !(projection.MultVector(modelview.MultVector(ToVec4D(point, 1))).w > 0);
}

/// While selecting, a camera magnifies the pick region to fill its viewport. This gives the pixel that a point of
/// that picture has in an ordinary frame.
TZylMathVector Unmagnified(const TZylCustomView& view, const TZylMathVector& point) {
    const auto* const viewWithCamera = dynamic_cast<const TZylView*>(&view);
    if (view.DrawMode() != dmSelection || !viewWithCamera || !viewWithCamera->Camera()) return point;
    std::array<GLdouble, 4> viewport{};
    glGetDoublev(GL_VIEWPORT, viewport.data());
    const auto [left, bottom, width, height] = viewport;
    const double top = view.RenderHeight() - bottom - height;
    return {view.PickX() + view.SelectWidth() * ((point.x - left) / width - 0.5),
            view.PickY() + view.SelectHeight() * ((point.y - top) / height - 0.5), point.z};
}

}  // namespace

const TClass& TZylLabel::Class() {
    using T = TZylLabel;
    // The size comes after all that would measure the caption again.
    static const TPublished table[] = {
        Property("Caption", &T::Caption, &T::SetCaption),
        Nested("Font", &T::Font),
        Property("Width", &T::Width, &T::SetWidth),
        Property("Height", &T::Height, &T::SetHeight),
        EnumProperty("Transparency", &T::Transparency, &T::SetTransparency, TZylTransparencyModeStr, tmAlpha),
        Property("ShiftX", &T::ShiftX, &T::SetShiftX, 0),
        Property("ShiftY", &T::ShiftY, &T::SetShiftY, 0),
        Reference("Texture", &T::Texture, &T::SetTexture),
    };
    static const TClass info = Describe<T, TZylObject>("TZylLabel", table);
    return info;
}

TZylLabel::TZylLabel(TComponent* owner) : TZylObject(owner) {
    TZylObject::SetTexture(new TZylTexture(this));
    Color().SetAlpha(0);
    Color().OnChange = font_.OnChange = [this](TObject*) { DoOnChange(); };
    SetCaption(std::string(Class().Name()));
}

void TZylLabel::SetCaption(const std::string& value) {
    if (Store(caption_, value)) DoOnChange();
}

void TZylLabel::SetSize(int index, int value) {
    CheckIndex(index, 2);
    paintedAlpha_.reset();
    if (!Store(index == 0 ? width_ : height_, value) || Designing()) return;
    if (TZylTexture* texture = Texture()) texture->Bitmap().SetSize(BitmapSide(width_), BitmapSide(height_));
}

void TZylLabel::SetTexture(TZylTexture* value) {
    TZylObject::SetTexture(value);
    paintedAlpha_.reset();
}

void TZylLabel::DoOnChange() {
    paintedAlpha_.reset();
    TZylTexture* const texture = Texture();
    if (!texture) return;
    TCanvas& canvas = texture->Bitmap().Canvas();
    canvas.Font().Assign(&font_);
    const std::string text = VisiblePart(caption_);
    width_ = BitmapSide(canvas.TextWidth(text));
    height_ = BitmapSide(canvas.TextHeight(text));
}

void TZylLabel::Init() {
    TZylTexture* const texture = Texture();
    if (!texture || Designing()) return;
    TBitmap& bitmap = texture->Bitmap();
    TCanvas& canvas = bitmap.Canvas();
    const std::string text = VisiblePart(caption_);
    canvas.Font().Assign(&font_);
    canvas.SetBrushColor(GroundColor(Color().Color(), font_.Color()));
    bitmap.SetSize(TextureSide(canvas.TextWidth(text)), TextureSide(canvas.TextHeight(text)));
    canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
    canvas.TextOut(0, 0, text);
    if (texture->SetMaskAlpha(Color().Alpha(), font_.Color() & clWhite, font_.Alpha())) paintedAlpha_ = font_.Alpha();
}

// The label follows the camera, so a recording can keep none of it.

void TZylLabel::BeforeRender(TZylCustomView* view) {
    TZylDisplayList::RunLive(this, [this] { parentFrame_.PickGLModelviewMatrix(); });
    TZylObject::BeforeRender(view);
}

void TZylLabel::DoRender(TZylCustomView* view) {
    TZylObject::DoRender(view);
    // A render for GetPoint asks for depths only, and a label has none.
    if (auto* canvasView = dynamic_cast<TZylCanvasView*>(view); canvasView && view->DrawMode() != dmPick)
        TZylDisplayList::RunLive(this, [this, canvasView] { Draw(*canvasView); });
}

std::optional<TZylMathVector> TZylLabel::Anchor(const TZylCanvasView& view) const {
    const TZylMathVector point = Transformation().Translation().AsMathVector();
    if (BehindTheEye(parentFrame_, point)) return std::nullopt;
    const TMatrixScope matrix;
    glLoadMatrixd(parentFrame_.Values().data());
    return Unmagnified(view, view.WinFrom3D(point));
}

void TZylLabel::Draw(TZylCanvasView& view) {
    if (paintedAlpha_ != font_.Alpha() || view.DrawMode() == dmBitmap) Init();
    const auto anchor = Anchor(view);
    if (!anchor) return;

    // A canvas of its own leaves the settings of the view's alone, whatever the texture's handlers do.
    TZylCanvas canvas(&view);
    canvas.Color().Assign(&view.Canvas().Color());
    canvas.SetTransparency(transparency_);

    // A canvas counts in the view's pixels and stretches them over the frame, which may be a bitmap of another size.
    // Letters stay legible only if each pixel of the picture covers one of the frame. So the picture is scaled by the
    // size of a pixel of the frame, measured in the view's, and its corner lies on a whole pixel of the frame.
    const TPointDouble framePixel{1.0 * view.Width() / view.RenderWidth(), 1.0 * view.Height() / view.RenderHeight()};
    const TPointDouble cornerInFramePixels{1.0 * Round(anchor->x / framePixel.X) + shiftX_,
                                           1.0 * Round(anchor->y / framePixel.Y) + shiftY_};

    TZylTransformation& placement = canvas.Transformation();
    const TZylScale& scale = Transformation().Scale();
    placement.SetRotation(Transformation().Rotation());
    placement.Scale().SetAsMathVector({scale.X() * framePixel.X, scale.Y() * framePixel.Y, scale.Z()});
    placement.Translation().SetAsMathVector(
        {cornerInFramePixels.X * framePixel.X, cornerInFramePixels.Y * framePixel.Y, 0});
    canvas.DrawTexture({0, 0, width_, height_}, Texture(), {0, 0, width_, height_});
}

void TZylLabel::WriteValues(IZylExchange& exchange) {
    exchange.addtag("Caption", caption_, "");
    exchange.addtag("Font", font_.Name(), "");
    exchange.addtag("Height", height_, 0);
    exchange.addtag("Width", width_, 0);
    exchange.addtag("ShiftX", shiftX_, 0);
    exchange.addtag("ShiftY", shiftY_, 0);
    exchange.addtag("Transparency", transparency_, TZylTransparencyModeStr);
    TZylObject::WriteValues(exchange);
}

void TZylLabel::ReadValues(IZylExchange& exchange) {
    TZylObject::ReadValues(exchange);
    SetCaption(exchange.getvalue("Caption", ""));
    font_.SetName(exchange.getvalue("Font", ""));
    SetHeight(exchange.getvalue("Height", 0));
    SetWidth(exchange.getvalue("Width", 0));
    shiftX_ = exchange.getvalue("ShiftX", 0);
    shiftY_ = exchange.getvalue("ShiftY", 0);
    transparency_ = exchange.getenums<TZylTransparencyMode>("Transparency", TZylTransparencyModeStr);
}

}  // namespace korvu
