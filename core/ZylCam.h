#pragma once

#include "core/ZylComp.h"

namespace korvu {

/// A rectangle in window pixels, from the top left corner. Its changes give no notice.
class TZylRect : public TZylProperty {
    KORVU_CLASS
public:
    const TRect& Rect() const { return rect_; }
    void SetRect(const TRect& value) { rect_ = value; }

    int Left() const { return rect_.Left; }
    int Top() const { return rect_.Top; }
    int Right() const { return rect_.Right; }
    int Bottom() const { return rect_.Bottom; }
    void SetLeft(int value) { rect_.Left = value; }
    void SetTop(int value) { rect_.Top = value; }
    void SetRight(int value) { rect_.Right = value; }
    void SetBottom(int value) { rect_.Bottom = value; }

    int Width() const { return rect_.Width(); }
    int Height() const { return rect_.Height(); }
    void SetWidth(int value) { rect_.Right = rect_.Left + value; }
    void SetHeight(int value) { rect_.Bottom = rect_.Top + value; }

private:
    TRect rect_{0, 0, 100, 100};
};

/// The eye of a view. Its transformation places it in the scene, at first at (0, 0, 2); it looks down its own
/// negative Z axis with Y up.
class TZylCamera : public TZylTransformed {
    KORVU_CLASS
public:
    explicit TZylCamera(TComponent* owner);

    /// The distances of the clipping planes; a value that is not positive is ignored.
    float ViewNear() const { return viewNear_; }
    void SetViewNear(float value);
    float ViewFar() const { return viewFar_; }
    void SetViewFar(float value);

    /// With `EnableViewport` the picture goes into this part of the view. It keeps the whole view's aspect.
    TZylRect& Viewport() { return viewport_; }
    bool EnableViewport() const { return enableViewport_; }
    void SetEnableViewport(bool value) { enableViewport_ = value; }

    /// Sets the viewport, the projection and the viewing matrix. The view calls it at the start of each frame.
    void Render(const TZylCustomView* view);

    /// Puts the eye at `eye`, facing `target`, turned about the line of sight by `roll` degrees.
    void LookAt(const TZylMathVector& eye, const TZylMathVector& target, double roll);
    /// Sets the rotation from a viewing direction and a unit vector whose angle to the level gives the roll.
    void TurnAt(const TZylMathVector& reference, const TZylMathVector& direction);

    /// A point of the other's frame in the world, as of the last frame. The zero vector unless the other has
    /// `ProjectionEnabled`.
    TZylMathVector ProjectVector(const TZylTransformed* other, const TZylMathVector& v) const {
        return PointFrom(other, v);
    }

    /// Does not copy the viewport.
    void Assign(const TPersistent* source) override;

protected:
    /// Multiplies the projection for an area of that size onto the current matrix.
    virtual void Adjust(int width, int height) = 0;

private:
    float viewNear_ = 0.1F;
    float viewFar_ = 10;
    TZylRect viewport_;
    bool enableViewport_ = false;
};

class TZylPerspectiveCamera : public TZylCamera {
    KORVU_CLASS
public:
    using TZylCamera::TZylCamera;

    /// The vertical field of view in degrees; a value outside 0..180 is ignored.
    float ViewAngle() const { return viewAngle_; }
    void SetViewAngle(float value);

    void Assign(const TPersistent* source) override;

protected:
    void Adjust(int width, int height) override;

private:
    float viewAngle_ = 45;
};

class TZylOrthographicCamera : public TZylCamera {
    KORVU_CLASS
public:
    using TZylCamera::TZylCamera;

    /// What a square view shows, in scene units; a wider view shows more width. A negative value is ignored.
    float ViewWidth() const { return viewWidth_; }
    void SetViewWidth(float value);
    float ViewHeight() const { return viewHeight_; }
    void SetViewHeight(float value);

    void Assign(const TPersistent* source) override;

protected:
    void Adjust(int width, int height) override;

private:
    float viewWidth_ = 2;
    float viewHeight_ = 2;
};

}  // namespace korvu
