#pragma once

// Flat drawing into the frame that a view is rendering: backgrounds before the scene, overlays after it.

#include <memory>
#include <span>

#include "core/ZylComp.h"
#include "host/Graphics.h"

namespace korvu {

class TGlyphLists;
class TZylCanvasView;

struct TPointDouble {
    double X = 0, Y = 0;
};

constexpr TPointDouble PointDouble(double x, double y) { return {x, y}; }

/// The colour of fills. Like the pen it gives no notices: the canvas looks at both whenever it draws.
class TZylBrush : public TZylProperty {
    KORVU_CLASS
public:
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    /// A value outside 0..1 is ignored.
    float Alpha() const { return alpha_; }
    void SetAlpha(float value);

private:
    TColor color_ = clWhite;
    float alpha_ = 1;
};

/// The look of lines and outlines.
class TZylPen : public TZylProperty {
    KORVU_CLASS
public:
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    /// A value outside 0..1 is ignored.
    float Alpha() const { return alpha_; }
    void SetAlpha(float value);
    /// In pixels.
    float Width() const { return width_; }
    void SetWidth(float value) { width_ = value; }

    TZylLineStipple Style() const { return style_; }
    void SetStyle(TZylLineStipple value) { style_ = value; }
    /// Its low four bits rotate the pattern to the left.
    int StippleShift() const { return stippleShift_; }
    void SetStippleShift(int value) { stippleShift_ = value; }
    /// How many pixels each bit of the pattern covers; OpenGL limits it to 1..256.
    int StippleFactor() const { return stippleFactor_; }
    void SetStippleFactor(int value) { stippleFactor_ = value; }

private:
    TColor color_ = clWhite;
    float alpha_ = 1;
    float width_ = 1;
    TZylLineStipple style_ = lsSolid;
    int stippleShift_ = 0, stippleFactor_ = 0;
};

/// A font, white at first, that keeps its glyphs as display lists until it changes.
class TZylFont : public TFont {
    KORVU_CLASS
public:
    TZylFont() { SetColor(clWhite); }

    /// A value outside 0..1 is ignored. Gives no notice.
    float Alpha() const { return alpha_; }
    void SetAlpha(float value);

    /// One bitmap for each glyph code, made on first use; null when they cannot be made.
    std::shared_ptr<const TGlyphLists> GlyphLists();
    /// The first of these lists; -1 when they cannot be made.
    int GetListBase();
    /// Drops the lists, inside a frame or outside.
    void Reset() { lists_.reset(); }

protected:
    void Changed() override;

private:
    float alpha_ = 1;
    std::shared_ptr<TGlyphLists> lists_;
};

/// Draws at once, so it belongs inside the view's OnRender. Each operation leaves OpenGL's state as it found it,
/// except that depth testing is on afterwards. The stencil test and the fog of the frame apply to it.
///
/// Coordinates are the view's pixels from the top left corner. They are stretched over a bitmap of another size;
/// only letters and the width of lines keep their size there.
class TZylCanvas : public TObject {
public:
    explicit TZylCanvas(TZylCanvasView* view);

    TZylCanvasView* View() const { return view_; }
    TZylPen& Pen() { return pen_; }
    TZylBrush& Brush() { return brush_; }
    TZylFont& Font() { return font_; }
    /// Tints textures.
    TZylColor& Color() { return color_; }
    /// Turns and scales each shape about its first point, in device coordinates, and moves it by pixels. It applies
    /// neither to text nor to the outline of a polygon.
    TZylTransformation& Transformation() { return transformation_; }
    TZylTransparencyMode Transparency() const { return transparency_; }
    void SetTransparency(TZylTransparencyMode value) { transparency_ = value; }
    /// Smooths what LineTo and FrameRect draw.
    bool Antialiasing() const { return antialiasing_; }
    void SetAntialiasing(bool value) { antialiasing_ = value; }

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    /// Stops short of the last pixel.
    void LineTo(int x, int y);

    /// A convex shape, filled with the brush and outlined with the pen. A pen of any width but 1 draws a solid band
    /// that reaches this far to either side of each corner.
    void Polygon(std::span<const TPointDouble> points);
    void Rectangle(const TRect& rect);
    void Rectangle(int x1, int y1, int x2, int y2) { Rectangle({x1, y1, x2, y2}); }
    /// A sector, unless `sweepAngle` is 360. Angle 0 is at the bottom and 90 at the right. With 0 or 1 segments
    /// their number follows the size.
    virtual void Ellipse(const TRect& rect, double startAngle, double sweepAngle, int segments);
    virtual void Ellipse(const TRect& rect) { Ellipse(rect, 0, 360, 0); }
    virtual void Ellipse(int x1, int y1, int x2, int y2) { Ellipse({x1, y1, x2, y2}); }

    void FillRect(const TRect& rect);
    /// The outermost pixels of the rectangle, in the colour of the brush.
    void FrameRect(const TRect& rect);
    /// The same pixels, dashed and light grey.
    void DrawFocusRect(const TRect& rect);

    /// Both draw nothing for a component that is no texture. A bitmap whose sides are not powers of two is scaled
    /// first, and sizes count its new pixels; a `source` that was all of it still is.
    virtual void DrawTexture(int x, int y, TComponent* texture);
    virtual void DrawTexture(const TRect& dest, TComponent* texture, const TRect& source);

    /// One line, whose baseline starts at the point.
    virtual void TextOut(int x, int y, std::string_view text);
    virtual void TextOutA(int x, int y, std::string_view text) { TextOut(x, y, text); }

    // The steps that the operations are made of, for a program that composes its own.

    /// Saves OpenGL's state and sets up flat drawing over the whole frame. ResetAttribs must follow.
    void SetAttribs();
    void ResetAttribs();
    void ExecuteTransparency() const;
    void ExecuteAntialiasing(bool use) const;
    /// Without `use` these three set the canvas's own colour.
    void ExecutePenAttribs(bool use) const;
    void ExecuteBrushAttribs(bool use) const;
    void ExecuteFontAttribs(bool use) const;
    /// One OpenGL primitive. Points without a texture coordinate get (0, 0).
    void DrawGLPoly(unsigned mode, std::span<const TPointDouble> points, bool transform) const;
    void DrawGLPoly4(unsigned mode, std::span<const TPointDouble> points, std::span<const TPointDouble> texCoords,
                     bool transform) const;

private:
    /// DrawGLPoly4 with the choice whether to move the points into the pixels, as it does for lines.
    void DrawPoints(unsigned mode, std::span<const TPointDouble> points, std::span<const TPointDouble> texCoords,
                    bool transform, bool inset) const;
    void DrawThickPolygon(std::span<const TPointDouble> points) const;

    TZylCanvasView* view_;
    TZylPen pen_;
    TZylBrush brush_;
    TZylFont font_;
    TZylColor color_;
    TZylTransformation transformation_;
    TZylTransparencyMode transparency_ = tmNone;
    bool antialiasing_ = false;
    TPoint penPos_;
};

/// A view with a 2D canvas.
class TZylCanvasView : public TZylCustomView {
    KORVU_CLASS
public:
    TZylCanvas& Canvas() { return canvas_; }

    /// A scene point in pixels from the top left corner, with its depth from 0 to 1 as z.
    virtual TZylMathVector WinFrom3D(const TZylMathVector& v) const = 0;
    /// Pixels from the top left corner as device coordinates, -1 to 1 with y up.
    virtual TZylMathVector GDITo3D(double x, double y, double z) const;
    /// Pixels from the top left corner as pixels from the bottom left one.
    virtual TZylMathVector GDITo3D(double x, double y) const;

protected:
    using TZylCustomView::TZylCustomView;

private:
    TZylCanvas canvas_{this};
};

}  // namespace korvu
