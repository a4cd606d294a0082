#include "core/ZylCam.h"

#include "core/ZylGL.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered =
    RegisterComponents(kCorePage, {&TZylPerspectiveCamera::Class(), &TZylOrthographicCamera::Class()});

/// The angle of a direction about the Y axis, from Z towards X; 0 for a vertical one.
double Heading(const TZylMathVector& v) { return v.x == 0 && v.z == 0 ? 0 : Degrees(std::atan2(v.x, v.z)); }

/// The angle of a direction above the XZ plane.
double Elevation(const TZylMathVector& v) { return Degrees(std::atan2(v.y, std::hypot(v.x, v.z))); }

}  // namespace

const TClass& TZylRect::Class() {
    using T = TZylRect;
    static const TPublished table[] = {
        Property("Left", &T::Left, &T::SetLeft),
        Property("Top", &T::Top, &T::SetTop),
        Property("Right", &T::Right, &T::SetRight),
        Property("Bottom", &T::Bottom, &T::SetBottom),
    };
    static const TClass info = Describe<T, TZylProperty>("TZylRect", table);
    return info;
}

const TClass& TZylCamera::Class() {
    using T = TZylCamera;
    static const TPublished table[] = {
        Nested("Transformation", &T::Transformation),
        Property("ViewNear", &T::ViewNear, &T::SetViewNear),
        Property("ViewFar", &T::ViewFar, &T::SetViewFar),
        Nested("Viewport", &T::Viewport),
        Property("EnableViewport", &T::EnableViewport, &T::SetEnableViewport),
    };
    static const TClass info = Describe<T, TZylTransformed>("TZylCamera", table);
    return info;
}

TZylCamera::TZylCamera(TComponent* owner) : TZylTransformed(owner) {
    Transformation().Translation().SetZ(2);
    Transformation().SetIsCamera(true);
    KeepProjectionMatrix(true);
}

void TZylCamera::SetViewNear(float value) {
    if (value > 0) Update(viewNear_, value);
}

void TZylCamera::SetViewFar(float value) {
    if (value > 0) Update(viewFar_, value);
}

void TZylCamera::Render(const TZylCustomView* view) {
    if (!view) return;
    const int width = view->RenderWidth();
    const int height = view->RenderHeight();
    const TRect area = enableViewport_ ? viewport_.Rect() : TRect{0, 0, width, height};
    GLint viewport[] = {area.Left, height - area.Bottom, area.Width(), area.Height()};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (view->DrawMode() == dmSelection || view->DrawMode() == dmPick)
        gluPickMatrix(view->PickX(), height - view->PickY(), view->SelectWidth(), view->SelectHeight(), viewport);
    Adjust(width, height);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Transformation().Execute();
    CaptureProjectionMatrix();
}

void TZylCamera::LookAt(const TZylMathVector& eye, const TZylMathVector& target, double roll) {
    // With Invert the steps describe the world as the eye sees it: the same steps, backwards and negated.
    TZylTransformation& placement = Transformation();
    const bool invert = placement.Invert();
    const double sign = invert ? -1 : 1;
    const TZylMathVector back = eye - target;
    placement.SetOrder(invert ? toRotTraSca : toScaTraRot);
    placement.Rotation().SetOrder(invert ? roZXY : roYXZ);
    placement.Translation().SetAsMathVector(sign * eye);
    placement.Rotation().SetAsMathVector(sign * ToVec(-Elevation(back), Heading(back), -roll));
}

void TZylCamera::TurnAt(const TZylMathVector& reference, const TZylMathVector& direction) {
    const double heading = -Heading(direction);
    const TZylMathVector level{std::cos(Radians(heading)), 0, std::sin(Radians(heading))};
    Transformation().SetOrder(toRotTraSca);
    Transformation().Rotation().SetOrder(roZXY);
    Transformation().Rotation().SetAsMathVector(
        {Elevation(direction), heading, ArcCosDegrees(ZylMathDotProduct(level, reference))});
}

void TZylCamera::Assign(const TPersistent* source) {
    if (const auto* camera = dynamic_cast<const TZylCamera*>(source)) {
        viewNear_ = camera->viewNear_;
        viewFar_ = camera->viewFar_;
    }
    TZylTransformed::Assign(source);
}

const TClass& TZylPerspectiveCamera::Class() {
    using T = TZylPerspectiveCamera;
    static const TPublished table[] = {
        Property("ViewAngle", &T::ViewAngle, &T::SetViewAngle),
    };
    static const TClass info = Describe<T, TZylCamera>("TZylPerspectiveCamera", table);
    return info;
}

void TZylPerspectiveCamera::SetViewAngle(float value) {
    if (value >= 0 && value <= 180) Update(viewAngle_, value);
}

void TZylPerspectiveCamera::Adjust(int width, int height) {
    gluPerspective(viewAngle_, static_cast<double>(width) / height, ViewNear(), ViewFar());
}

void TZylPerspectiveCamera::Assign(const TPersistent* source) {
    if (const auto* camera = dynamic_cast<const TZylPerspectiveCamera*>(source)) viewAngle_ = camera->viewAngle_;
    TZylCamera::Assign(source);
}

const TClass& TZylOrthographicCamera::Class() {
    using T = TZylOrthographicCamera;
    static const TPublished table[] = {
        Property("ViewWidth", &T::ViewWidth, &T::SetViewWidth),
        Property("ViewHeight", &T::ViewHeight, &T::SetViewHeight),
    };
    static const TClass info = Describe<T, TZylCamera>("TZylOrthographicCamera", table);
    return info;
}

void TZylOrthographicCamera::SetViewWidth(float value) {
    if (value >= 0) Update(viewWidth_, value);
}

void TZylOrthographicCamera::SetViewHeight(float value) {
    if (value >= 0) Update(viewHeight_, value);
}

void TZylOrthographicCamera::Adjust(int width, int height) {
    const double right = static_cast<double>(width) / height * viewWidth_ / 2;
    const double top = viewHeight_ / 2.0;
    glOrtho(-right, right, -top, top, ViewNear(), ViewFar());
}

void TZylOrthographicCamera::Assign(const TPersistent* source) {
    if (const auto* camera = dynamic_cast<const TZylOrthographicCamera*>(source)) {
        viewWidth_ = camera->viewWidth_;
        viewHeight_ = camera->viewHeight_;
    }
    TZylCamera::Assign(source);
}

}  // namespace korvu
