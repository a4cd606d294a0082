// Whatever depends on the size of the view or of the frame is done in a live step, so that a drawing inside a
// cached node is still right after a resize and in a bitmap.

#include <algorithm>
#include <optional>

#include "core/ZylCanvasView.h"
#include "core/ZylDisplayList.h"
#include "core/ZylGL.h"
#include "core/ZylGlyphLists.h"
#include "core/ZylTex.h"

namespace korvu {
namespace {

using TPoints = std::vector<TPointDouble>;

constexpr GLenum kMatrixStacks[] = {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW};

/// The flat state of one operation.
class TFlatScope {
public:
    /// Smooths lines and points when the canvas asks for it.
    static constexpr bool kSmooth = true;

    explicit TFlatScope(TZylCanvas& canvas, bool smooth = false) {
        canvas.SetAttribs();
        canvas.ExecuteTransparency();
        canvas.ExecuteAntialiasing(smooth);
    }
    TFlatScope(const TFlatScope&) = delete;
    TFlatScope& operator=(const TFlatScope&) = delete;
    ~TFlatScope() { Leave(); }

    /// Needs no canvas, which a texture's handler may have deleted with its view.
    static void Leave() {
        glPopAttrib();
        ForgetRenderedState();
        glEnable(GL_DEPTH_TEST);
        for (const GLenum stack : kMatrixStacks) PopMatrix(stack);
    }
};

// The pixel mapping. Canvas coordinates are the view's pixels from its top left corner, and the frame may be a
// bitmap of another size, over which they are stretched. The view's GDITo3D, D below, takes them to device
// coordinates over the whole frame, -1 to 1 with y up, and CoverFrame makes that the viewport. Everything here
// reads the sizes as it runs, in a live step.

/// Makes device coordinates cover the whole frame: its viewport, and identity matrices but for the pick region of a
/// selection.
void CoverFrame(const TZylCustomView& view) {
    GLint frame[] = {0, 0, view.RenderWidth(), view.RenderHeight()};
    glViewport(frame[0], frame[1], frame[2], frame[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (view.DrawMode() == dmSelection) {
        // What an object draws flat is hit only where it is, and there it lies on top.
        gluPickMatrix(view.PickX(), view.RenderHeight() - view.PickY(), view.SelectWidth(), view.SelectHeight(), frame);
        glDepthRange(0, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Translate(const TZylMathVector& v) { glTranslated(v.x, v.y, v.z); }

/// The transformation without its translation.
TZylMatrix::TValues TurnAndScale(const TZylTransformation& transformation) {
    TZylMatrix matrix;
    matrix.SetIdentityMatrix();
    transformation.CalcMatrix(matrix);
    matrix.SetRow(3, {0, 0, 0, 1});
    return matrix.Values();
}

/// Where the points of one primitive go. A point p goes to the device coordinates
///
///     D(pivot + shift) + M · (D(p) - D(pivot)) + inset
///
/// with M the turn and scale of the canvas's transformation, and an untransformed one to D(p) + inset. So a shape
/// turns and scales about its first point, in device coordinates, and moves by the translation in pixels.
struct TPlacement {
    struct TTransform {
        TPointDouble Pivot, Shift;
        TZylMatrix::TValues TurnAndScale;
    };
    std::optional<TTransform> Transform;
    /// Whole coordinates lie between the pixels, and which neighbour a line there lights is up to the driver. So an
    /// inset moves by 3/8 of a pixel of the frame to the right and down: a pixel's very centre would be another tie,
    /// for the ends of the line.
    bool Inset = false;

    /// Multiplies the mapping onto the modelview matrix, whose last step acts first.
    void Apply(const TZylCanvasView& view) const {
        constexpr double kInset = 0.375;
        if (Inset) glTranslated(2 * kInset / view.RenderWidth(), -2 * kInset / view.RenderHeight(), 0);
        if (Transform) {
            const auto [pivot, shift, turnAndScale] = *Transform;
            Translate(view.GDITo3D(pivot.X + shift.X, pivot.Y + shift.Y, 0));
            glMultMatrixd(turnAndScale.data());
            Translate(-view.GDITo3D(pivot.X, pivot.Y, 0));
        }
        // D itself, which is linear: D(p) = D(0) + p · (D(1, 1) - D(0)) on each axis.
        const TZylMathVector origin = view.GDITo3D(0, 0, 0);
        const TZylMathVector pixel = view.GDITo3D(1, 1, 0) - origin;
        Translate(origin);
        glScaled(pixel.x, pixel.y, 1);
    }
};

bool IsFilled(GLenum mode) {
    return mode != GL_POINTS && mode != GL_LINES && mode != GL_LINE_STRIP && mode != GL_LINE_LOOP;
}

/// Moves the raster position to the view's pixel (x, y): from the bottom left corner of the frame, at (-1, -1), by the
/// frame's pixels. A raster position outside the frame would be invalid, but one may be moved there.
void MoveRasterPosition(const TZylCanvasView& view, int x, int y) {
    const TZylMathVector fromBottomLeft = view.GDITo3D(x, y);
    glRasterPos2i(-1, -1);
    glBitmap(0, 0, 0, 0, static_cast<float>(Round(fromBottomLeft.x * view.RenderWidth() / view.Width())),
             static_cast<float>(Round(fromBottomLeft.y * view.RenderHeight() / view.Height())), nullptr);
}

void UseColor(TColor color, float alpha) { glColor4fv(ColorParams(color, alpha).data()); }

std::array<TPointDouble, 4> Corners(double left, double top, double right, double bottom) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
}

std::array<TPointDouble, 4> Corners(const TRect& rect) { return Corners(rect.Left, rect.Top, rect.Right, rect.Bottom); }

std::array<TPointDouble, 4> CornerPixels(const TRect& rect) {
    return Corners(rect.Left, rect.Top, rect.Right - 1.0, rect.Bottom - 1.0);
}

/// Whole pixels, `length` of them along the bisector of the corner at `b`; none on a straight run.
TPointDouble CornerOffset(TPointDouble a, TPointDouble b, TPointDouble c, double length) {
    const TPointDouble in{b.X - a.X, b.Y - a.Y};
    const TPointDouble out{c.X - b.X, c.Y - b.Y};
    const double heading = std::atan2(in.X, in.Y);
    double opening = std::numbers::pi - heading + std::atan2(out.X, out.Y);
    if (opening > std::numbers::pi) opening -= 2 * std::numbers::pi;

    const double turn = in.X * out.Y - in.Y * out.X;
    const double side = (turn > 0) - (turn < 0);
    const double bisector = heading + opening / 2;
    return {side * Round(std::sin(bisector) * length), side * Round(std::cos(bisector) * length)};
}

TPoints EllipsePoints(const TRect& rect, double start, double sweep, int segments) {
    constexpr double kMostSegments = 1 << 16;
    constexpr double kStepTimesSize = 400;  // degrees times pixels: segments of about three and a half pixels
    const double width = 1.0 * rect.Right - rect.Left;
    const double height = 1.0 * rect.Bottom - rect.Top;
    const double size = std::sqrt(std::abs(width * height));
    const double wanted = segments > 1 ? sweep / segments : size > 0 ? kStepTimesSize / size : 180;
    const double step = std::max(wanted, sweep / kMostSegments);
    const auto pointAt = [&](double angle) {
        return PointDouble(rect.Left + (std::sin(Radians(angle)) + 1) * width / 2,
                           rect.Top + (std::cos(Radians(angle)) + 1) * height / 2);
    };

    TPoints points;
    if (sweep != 360) points.push_back({rect.Left + width / 2, rect.Top + height / 2});
    const int count = Round(std::ceil(sweep / step - 1e-9));  // rounding must not add a point on top of the last
    for (int i = 0; i < count; ++i) points.push_back(pointAt(start + i * step));
    if (std::fmod(sweep, 360) != 0) points.push_back(pointAt(start + sweep));
    return points;
}

TRect AllOf(const TBitmap& bitmap) { return {0, 0, bitmap.Width(), bitmap.Height()}; }

/// The size that the bitmap has from its first render on.
TRect SettleSize(TZylTexture& texture) {
    if (!texture.Valid()) texture.ScaleBitmap();
    return AllOf(texture.Bitmap());
}

}  // namespace

TZylCanvas::TZylCanvas(TZylCanvasView* view) : view_(view) { transformation_.SetOrder(toTraRotSca); }

void TZylCanvas::SetAttribs() {
    for (const GLenum stack : kMatrixStacks) PushMatrix(stack);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    TZylDisplayList::RunLive(view_, [view = view_] { CoverFrame(*view); });
    for (const GLenum capability :
         {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_CULL_FACE, GL_POLYGON_SMOOTH, GL_DITHER, GL_LIGHTING})
        glDisable(capability);
    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane) glDisable(plane);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ApplyHint(GL_PERSPECTIVE_CORRECTION_HINT, quFastest);
    glShadeModel(GL_FLAT);
}

void TZylCanvas::ResetAttribs() { TFlatScope::Leave(); }

void TZylCanvas::ExecuteTransparency() const { ApplyTransparency(transparency_, antialiasing_); }

void TZylCanvas::ExecuteAntialiasing(bool use) const { ApplyAntialiasing(use && antialiasing_); }

void TZylCanvas::ExecutePenAttribs(bool use) const {
    ApplyLineStipple(use ? pen_.Style() : lsSolid, pen_.StippleFactor(), pen_.StippleShift());
    use ? UseColor(pen_.Color(), pen_.Alpha()) : UseColor(color_.Color(), color_.Alpha());
    glLineWidth(use && pen_.Width() > 0 ? pen_.Width() : 1);
}

void TZylCanvas::ExecuteBrushAttribs(bool use) const {
    use ? UseColor(brush_.Color(), brush_.Alpha()) : UseColor(color_.Color(), color_.Alpha());
}

void TZylCanvas::ExecuteFontAttribs(bool use) const {
    use ? UseColor(font_.Color(), font_.Alpha()) : UseColor(color_.Color(), color_.Alpha());
}

void TZylCanvas::DrawGLPoly(unsigned mode, std::span<const TPointDouble> points, bool transform) const {
    DrawGLPoly4(mode, points, {}, transform);
}

void TZylCanvas::DrawGLPoly4(unsigned mode, std::span<const TPointDouble> points,
                             std::span<const TPointDouble> texCoords, bool transform) const {
    DrawPoints(mode, points, texCoords, transform, !IsFilled(mode));
}

void TZylCanvas::DrawPoints(unsigned mode, std::span<const TPointDouble> points,
                            std::span<const TPointDouble> texCoords, bool transform, bool inset) const {
    if (points.empty()) return;
    TPlacement placement{.Transform = std::nullopt, .Inset = inset};
    if (transform) {
        const TZylTranslation& shift = transformation_.Translation();
        placement.Transform = {points.front(), {shift.X(), shift.Y()}, TurnAndScale(transformation_)};
    }
    const TMatrixScope matrix;
    TZylDisplayList::RunLive(view_, [view = view_, placement] { placement.Apply(*view); });

    glBegin(mode);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [s, t] = i < texCoords.size() ? texCoords[i] : TPointDouble{};
        glTexCoord2d(s, t);
        glVertex2d(points[i].X, points[i].Y);
    }
    glEnd();
}

void TZylCanvas::LineTo(int x, int y) {
    const TPointDouble ends[] = {PointDouble(penPos_.X, penPos_.Y), PointDouble(x, y)};
    MoveTo(x, y);
    const TFlatScope flat(*this, TFlatScope::kSmooth);
    ExecutePenAttribs(true);
    DrawGLPoly(GL_LINES, ends, true);
}

void TZylCanvas::Polygon(std::span<const TPointDouble> points) {
    const TFlatScope flat(*this);
    if (pen_.Width() != 1) return DrawThickPolygon(points);
    ExecuteBrushAttribs(true);
    // The fill is inset like its outline, or stray pixels would stay open between the two along a slanted edge.
    DrawPoints(GL_POLYGON, points, {}, /*transform=*/true, /*inset=*/true);
    ExecutePenAttribs(true);
    DrawGLPoly(GL_LINE_LOOP, points, false);
}

void TZylCanvas::DrawThickPolygon(std::span<const TPointDouble> points) const {
    const std::size_t count = points.size();
    TPoints inner, outer, band;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y] = points[i];
        const auto [dx, dy] =
            CornerOffset(points[(i + count - 1) % count], points[i], points[(i + 1) % count], pen_.Width());
        inner.push_back({x - dx, y - dy});
        outer.push_back({x + dx, y + dy});
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t next = (i + 1) % count;
        band.insert(band.end(), {inner[i], inner[next], outer[next], outer[i]});
    }
    ExecuteBrushAttribs(true);
    DrawGLPoly(GL_POLYGON, inner, true);
    ExecutePenAttribs(true);
    DrawGLPoly(GL_QUADS, band, false);
}

void TZylCanvas::Rectangle(const TRect& rect) { Polygon(Corners(rect)); }

void TZylCanvas::Ellipse(const TRect& rect, double startAngle, double sweepAngle, int segments) {
    if (sweepAngle > 0 && segments >= 0 && std::isfinite(startAngle + sweepAngle))
        Polygon(EllipsePoints(rect, startAngle, sweepAngle, segments));
}

void TZylCanvas::FillRect(const TRect& rect) {
    const TFlatScope flat(*this);
    ExecuteBrushAttribs(true);
    DrawGLPoly(GL_QUADS, Corners(rect), true);
}

void TZylCanvas::FrameRect(const TRect& rect) {
    const TFlatScope flat(*this, TFlatScope::kSmooth);
    ExecutePenAttribs(false);
    ExecuteBrushAttribs(true);
    DrawGLPoly(GL_LINE_LOOP, CornerPixels(rect), true);
}

void TZylCanvas::DrawFocusRect(const TRect& rect) {
    const TFlatScope flat(*this);
    ApplyLineStipple(lsDash, pen_.StippleFactor(), pen_.StippleShift());
    glColor4f(0.75F, 0.75F, 0.75F, 0.5F);
    glLineWidth(1);
    DrawGLPoly(GL_LINE_LOOP, CornerPixels(rect), true);
}

void TZylCanvas::DrawTexture(int x, int y, TComponent* texture) {
    auto* const picture = dynamic_cast<TZylTexture*>(texture);
    if (!picture) return;
    const TRect all = SettleSize(*picture);
    DrawTexture({x, y, Round(1.0 * x + all.Right), Round(1.0 * y + all.Bottom)}, texture, all);
}

void TZylCanvas::DrawTexture(const TRect& dest, TComponent* texture, const TRect& source) {
    auto* const picture = dynamic_cast<TZylTexture*>(texture);
    if (!picture || picture->Bitmap().Empty()) return;
    const bool whole = source == AllOf(picture->Bitmap());
    const TRect all = SettleSize(*picture);
    auto texCoords = Corners(whole ? all : source);
    for (auto& [s, t] : texCoords) {
        s /= all.Right;
        t = 1 - t / all.Bottom;
    }

    const TFlatScope flat(*this);
    const TLink<TZylCanvasView> view(view_);
    picture->Render(view_);
    if (!view) return;
    ExecutePenAttribs(false);
    DrawGLPoly4(GL_QUADS, Corners(dest), texCoords, true);
}

void TZylCanvas::TextOut(int x, int y, std::string_view text) {
    const TFlatScope flat(*this);
    ExecuteFontAttribs(true);
    const auto glyphs = font_.GlyphLists();
    // To a selection, a text is no more than its raster position.
    if (!glyphs || view_->DrawMode() == dmSelection) return;
    TZylDisplayList::RunLive(view_, [x, y, glyphs, view = view_, codes = GlyphCodes(text)] {
        MoveRasterPosition(*view, x, y);
        glyphs->Call(codes);
    });
}

}  // namespace korvu
