#include "tutorials/Bounce/MainWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZylAbout.h"

namespace korvu::bounce {
namespace {

/// From the middle of the box to its walls.
constexpr TZylMathVector kHalfBox{1, 1, 2};
/// From the camera to the back wall.
constexpr double kSceneDepth = 6;

// Speeds are in units a tick.
constexpr TZylMathVector kStartVelocity{-0.05, 0.025, -0.04};
constexpr double kGravity = 0.01;
/// The part of its speed that the ball keeps at a wall.
constexpr double kElasticity = 0.9;
/// A bounce that is slower than this, and this near to the floor, is the last one.
constexpr double kRestSpeed = 0.02;
constexpr double kRestHeight = 0.1;
/// Every throw goes into the box at this speed.
constexpr double kThrowSpeed = 0.05;

/// Along one axis, mirrors a place beyond `reach` back into the box and turns the speed round. Was there a bounce?
bool Rebound(double& place, double& speed, double reach) {
    if (std::abs(place) <= reach) return false;
    place = std::copysign(2 * reach, place) - place;
    speed *= -kElasticity;
    return true;
}

}  // namespace

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render),
        Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("ZylSphere1AfterInit", &T::ZylSphere1AfterInit),
        Method("ZylView1MouseDown", &T::ZylView1MouseDown),
        Method("ZylView1MouseMove", &T::ZylView1MouseMove),
        Method("ZylView1MouseUp", &T::ZylView1MouseUp),
        Method("Transparency1Click", &T::Transparency1Click),
        Method("Showgrid1Click", &T::Showgrid1Click),
        Method("Highdetail1Click", &T::Highdetail1Click),
        Method("Lowdetail1Click", &T::Lowdetail1Click),
        Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

void TForm1::ZylView1Render(TZylView* view) {
    // Window points can be turned into scene points only inside a frame, where the camera's matrices are in force.
    if (dragging_) FollowMouse();
    ballLight_.Transformation().SetTranslation(ballPlace_);
    backWallMaterial_.ColorDiffuse().SetColor(BackWallColor());
    scene_.Render(view);
}

// OpenGL's lights do not weaken with distance, so the wall is darkened by hand as the ball leaves it behind.
TColor TForm1::BackWallColor() const {
    const double brightness = std::clamp(1 - ballPlace_.Z() / Reach().z, 0.0, 1.0);
    const int grey = Round(brightness * 255);
    return RGB(grey, grey, grey);
}

TZylMathVector TForm1::Reach() const { return kHalfBox - ToVec(1, 1, 1) * ball_.Radius(); }

// Raised whenever the ball's mesh is built: in the first frame, and after each change of the detail.
void TForm1::ZylSphere1AfterInit(TObject*) { velocity_ = kStartVelocity; }

void TForm1::ZylTimer1Timer(TObject*, int) {
    if (!dragging_) Fly();
    view_.InvalidateGL();
}

void TForm1::Fly() {
    const TZylMathVector reach = Reach();
    TZylMathVector place = ballPlace_.AsMathVector() + velocity_;
    Rebound(place.x, velocity_.x, reach.x);
    Rebound(place.z, velocity_.z, reach.z);
    if (Rebound(place.y, velocity_.y, reach.y) && velocity_.y < kRestSpeed && place.y < kRestHeight - reach.y) {
        velocity_.y = 0;
        place.y = -reach.y;
    }
    const bool onFloor = velocity_.y <= 0 && place.y <= -reach.y;
    if (!onFloor) velocity_.y -= kGravity;
    ballPlace_.SetAsMathVector(place);
}

void TForm1::ZylView1MouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
    TObject* picked = nullptr;
    view_.GetObj(x, y, picked);
    if (picked != &ball_) return;
    dragging_ = true;
    mouse_ = previousMouse_ = {x, y};
    velocity_.z = -kThrowSpeed;
}

void TForm1::ZylView1MouseMove(TObject*, TShiftState, int x, int y) {
    if (dragging_) previousMouse_ = std::exchange(mouse_, {x, y});
}

void TForm1::FollowMouse() {
    // Window depth is not linear in distance. Taking it for linear lets the ball glide to z = 1, into the user's hand.
    const double depth = 1 - (ballPlace_.Z() + kHalfBox.z) / kSceneDepth;
    const auto [x, y, z] = view_.WinTo3D(mouse_.X, mouse_.Y, depth);
    const TZylMathVector reach = Reach();
    ballPlace_.SetAsMathVector({std::clamp(x, -reach.x, reach.x), std::clamp(y, -reach.y, reach.y), z});
}

void TForm1::ZylView1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (!dragging_) return;
    dragging_ = false;
    // The window's y grows downwards, the scene's upwards.
    velocity_.x = static_cast<double>(mouse_.X - previousMouse_.X) / view_.Width();
    velocity_.y = static_cast<double>(previousMouse_.Y - mouse_.Y) / view_.Height();
}

void TForm1::Transparency1Click(TObject*) {
    transparencyItem_.SetChecked(!transparencyItem_.Checked());
    ballAttributes_.SetTransparency(transparencyItem_.Checked() ? tmAddAlpha : tmNone);
}

void TForm1::Showgrid1Click(TObject*) {
    gridItem_.SetChecked(!gridItem_.Checked());
    wallAttributes_.SetPolygonMode(gridItem_.Checked() ? pmLine : pmFill);
}

void TForm1::Highdetail1Click(TObject*) {
    highDetailItem_.SetChecked(true);
    SetDetail(32, 20, 10);
}

void TForm1::Lowdetail1Click(TObject*) {
    lowDetailItem_.SetChecked(true);
    SetDetail(16, 5, 5);
}

// Light is computed at the corners of the quads only: the more there are, the rounder the ball's glow on a flat wall.
void TForm1::SetDetail(int ballSlices, int floorQuads, int wallQuads) {
    ball_.SetSlices(ballSlices);
    box_.SetDetailX(floorQuads);
    box_.SetDetailY(wallQuads);
    box_.SetDetailZ(floorQuads);
    backWall_.SetDetailX(wallQuads);
    backWall_.SetDetailY(wallQuads);
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::About1Click(TObject*) { ShowAboutDlg(); }

}  // namespace korvu::bounce
