#include "tutorials/Robot/MainWindow.h"

#include <algorithm>
#include <cmath>

#include "core/ZylAbout.h"
#include "core/ZylTex.h"
#include "host/System.h"

namespace korvu::robot {
namespace {

constexpr TZylMathVector kFieldCentre{0.5, 0, 0.5};

// The heights of white in the reliefs, and how often their pictures repeat.
constexpr float kGroundRelief = 0.015F;
constexpr float kBoxRelief = 0.05F;
constexpr float kReliefRepeat = 2;

// The rear camera sits this much above the robot's, and looks down by this many degrees.
constexpr float kMirrorLift = 0.04F;
constexpr float kMirrorTilt = 15;

// Speeds are in units a tick.
constexpr double kTopSpeed = 0.007;
constexpr double kThrust = 0.0006;
constexpr double kFriction = 0.0005;
constexpr double kWheelCircumference = 0.13;
/// The robot turns by one degree in each of them.
constexpr int kTicksPerTurn = 10;

/// One of `count` values, `step` apart.
float RandomValue(float first, float step, int count) { return first + step * static_cast<float>(Random(count)); }

/// The distance from the centre at which a box stands; the robot starts inside that ring.
float RandomRingRadius() { return RandomValue(11, 1, 10) / 45; }

void Spin(TZylCylinder& wheel, double degrees) { wheel.Transformation().Rotation().incZ(static_cast<float>(degrees)); }

}  // namespace

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render),
        Method("ZylView1Resize", &T::ZylView1Resize),
        Method("ZylTimer1Timer", &T::ZylTimer1Timer),
        Method("GroundRectAfterInit", &T::GroundRectAfterInit),
        Method("BoxAfterInit", &T::BoxAfterInit),
        Method("New1Click", &T::New1Click),
        Method("Exit1Click", &T::Exit1Click),
        Method("RoboCam1Click", &T::RoboCam1Click),
        Method("OverviewCam1Click", &T::OverviewCam1Click),
        Method("Fulldetail1Click", &T::Fulldetail1Click),
        Method("NoDetail1Click", &T::NoDetail1Click),
        Method("About1Click", &T::About1Click),
        Method("AboutDemo1Click", &T::AboutDemo1Click),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

TForm1::TForm1(TComponent* owner) : TForm(owner, Class(), "Robot.xml") {
    Randomize();
    PlaceBoxes();
    FollowRobot();
}

void TForm1::PlaceBoxes() {
    for (TObstacle& obstacle : obstacles_) {
        const double angle = Radians(Random(360));
        const double x = RandomRingRadius() * std::sin(angle);
        const double z = RandomRingRadius() * std::cos(angle);
        obstacle = {.Place = kFieldCentre + ToVec(x, 0, z),
                    .Heading = RandomValue(0, 1, 360),
                    .Width = RandomValue(0.02F, 0.01F, 8),
                    .Height = RandomValue(0.06F, 0.01F, 10),
                    .Depth = RandomValue(0.02F, 0.01F, 8)};
    }
}

// The picture.

void TForm1::ZylView1Render(TZylView* view) {
    // GetPoint outside a frame renders the scene for its depth alone, so plain boxes and the walls are enough.
    if (view->DrawMode() != dmWindow) {
        view->SetStencilTestEnabled(false);
        DrawBoxes(fastBox_);
        walls_.Render(view);
    } else if (overview_) {
        view->SetStencilTestEnabled(false);
        DrawLandscape();
        robot_.Render(view);
    } else {
        DrawRobotView();
    }
}

// The stencil buffer holds 1 on the mirror's glass and 0 elsewhere; the reference value chooses where drawing shows.
void TForm1::DrawRobotView() {
    if (!mirrorReady_) PrepareMirror();
    view_.SetStencilTestEnabled(true);
    view_.SetStencilReference(1);
    DrawMirror();

    view_.SetStencilReference(0);
    robotCamera_.Render(&view_);
    DrawLandscape();
    walls_.Render(&view_);
    Measure();  // before the robot is drawn, so that it never measures itself
    robot_.Render(&view_);
    DrawDisplay();
}

void TForm1::DrawLandscape() {
    fog_.Render(&view_);
    light_.Render(&view_);
    ground_.Render(&view_);
    DrawBoxes(box_);
}

// A component can be rendered any number of times in a frame, each time in another place and size.
void TForm1::DrawBoxes(TZylBox& box) {
    for (const TObstacle& obstacle : obstacles_) {
        box.Transformation().Translation().SetAsMathVector(obstacle.Place);
        box.Transformation().Rotation().SetY(obstacle.Heading);
        box.SetWidth(obstacle.Width);
        box.SetHeight(obstacle.Height);
        box.SetDepth(obstacle.Depth);
        box.Render(&view_);
    }
}

// These two are raised whenever the mesh is built. The brighter its texture is at a point, the further that rises.
void TForm1::GroundRectAfterInit(TObject*) {
    if (fullDetailItem_.Checked())
        ground_.SetReliefBitmap(ground_.Texture()->Bitmap(), kGroundRelief, kReliefRepeat, kReliefRepeat);
}

void TForm1::BoxAfterInit(TObject*) {
    if (fullDetailItem_.Checked())
        box_.SetReliefBitmap(box_.Texture()->Bitmap(), kBoxRelief, kReliefRepeat, kReliefRepeat);
}

// A frame clears only colour and depth, so the glass stays in the stencil buffer until the view's size changes.
void TForm1::PrepareMirror() {
    view_.ClearBuffers({btStencil});
    view_.SetStencilMode(smDrawStencil);
    cockpit_.DrawMirrorGlass();
    view_.SetStencilMode(smApplyStencil);
    rearCamera_.Viewport().SetRect(cockpit_.MirrorRect());
    mirrorReady_ = true;
}

void TForm1::ZylView1Resize(TObject*) { mirrorReady_ = false; }

void TForm1::DrawMirror() {
    TZylTransformation& rear = rearCamera_.Transformation();
    rear.Assign(&robotCamera_.Transformation());
    rear.Rotation().incY(180);
    rear.Rotation().incX(kMirrorTilt);
    rear.Translation().incY(-kMirrorLift);
    // A mirror swaps left and right. In this order the scale acts last, on the finished view.
    rear.SetOrder(toScaRotTra);
    rear.Scale().SetValues(-1, 1, 1);

    rearCamera_.Render(&view_);
    DrawLandscape();
    cockpit_.DrawMirrorTint();
}

void TForm1::DrawDisplay() {
    cockpit_.DrawProbes(distances_);
    cockpit_.DrawCompass(robotAngles_.Y());
    cockpit_.DrawSpeed(speed_);
    cockpit_.DrawFrameRate(timer_.MeasuredRate());
    cockpit_.DrawMirrorFrame();
}

// The driving.

void TForm1::ZylTimer1Timer(TObject*, int) {
    view_.SetCamera(&robotCamera_);  // also in the overview, for as long as the robot measures
    if (turnTicks_ < 0) Decide();
    if (turnTicks_ > 0) Turn();
    if (turnTicks_ >= 0) --turnTicks_;
    if (speed_ > 0) Drive();
    Rock();
    FollowRobot();
    if (overview_) view_.SetCamera(&overviewCamera_);
    view_.InvalidateGL();
}

// Inside a frame GetPoint reads the depth of what has been drawn; outside, it renders the scene first.
void TForm1::Measure() {
    for (int probe = 0; probe < kProbeCount; ++probe) {
        const auto [x, y] = cockpit_.ProbePoint(probe);
        TZylMathVector seen;
        view_.GetPoint(x, y, seen);
        distances_[probe] = std::hypot(seen.x - robotPlace_.X(), seen.z - robotPlace_.Z());
    }
}

void TForm1::Decide() {
    if (overview_) Measure();  // otherwise the last frame has measured
    if (std::ranges::min(distances_) < kSafeDistance)
        turnTicks_ = kTicksPerTurn;
    else
        speed_ += speed_ < kTopSpeed ? kThrust : kFriction;
}

// To the left, on the spot: the wheels of the two sides spin against each other.
void TForm1::Turn() {
    robotAngles_.incY(1);
    SpinWheels(2, -2);
}

void TForm1::Drive() {
    speed_ = std::max(speed_ - kFriction, 0.0);
    const double heading = Radians(robotAngles_.Y());
    const TZylMathVector ahead{-std::sin(heading), 0, -std::cos(heading)};
    robotPlace_.SetAsMathVector(robotPlace_.AsMathVector() + ahead * speed_);

    const double degrees = -speed_ / kWheelCircumference * 360;
    SpinWheels(degrees, degrees);
}

void TForm1::SpinWheels(double leftDegrees, double rightDegrees) {
    Spin(frontLeftWheel_, leftDegrees);
    Spin(rearLeftWheel_, leftDegrees);
    Spin(frontRightWheel_, rightDegrees);
    Spin(rearRightWheel_, rightDegrees);
}

// Rough ground rocks the robot by up to a degree. That depends on the place alone, so a robot at rest is still.
void TForm1::Rock() {
    const float roughness = fullDetailItem_.Checked() ? 1 : 0;
    const float place = robotPlace_.X() + robotPlace_.Z();
    const float phase = robotAngles_.Y() / 10;
    robotAngles_.SetX(roughness * std::sin(place * 100 + phase));
    robotAngles_.SetZ(roughness * std::sin(place * 150 + phase));
}

// The camera's transformation moves the world, so it is the opposite of the robot's.
void TForm1::FollowRobot() {
    TZylTransformation& camera = robotCamera_.Transformation();
    camera.Rotation().SetAsMathVector(-robotAngles_.AsMathVector());
    camera.Translation().SetX(-robotPlace_.X());
    camera.Translation().SetZ(-robotPlace_.Z());
}

// The menu.

void TForm1::RoboCam1Click(TObject*) { SetOverview(false); }

void TForm1::OverviewCam1Click(TObject*) { SetOverview(true); }

void TForm1::SetOverview(bool overview) {
    overview_ = overview;
    (overview ? overviewItem_ : robotCameraItem_).SetChecked(true);
    view_.SetController(overview ? &controller_ : nullptr);
    fog_.SetEndDepth(overview ? 2 : 0.5);

    // The robot's camera sees only the front wheels, but from close by.
    dome_.SetEnabled(overview);
    rearLeftWheel_.SetEnabled(overview);
    rearRightWheel_.SetEnabled(overview);
    frontLeftWheel_.SetSlices(overview ? 8 : 20);
    frontRightWheel_.SetSlices(overview ? 8 : 20);
}

void TForm1::Fulldetail1Click(TObject*) { SetFullDetail(true); }

void TForm1::NoDetail1Click(TObject*) { SetFullDetail(false); }

void TForm1::SetFullDetail(bool full) {
    (full ? fullDetailItem_ : noDetailItem_).SetChecked(true);

    // A change of detail makes a mesh build itself again, and so brings the relief or takes it away.
    const int groundDetail = full ? 50 : 1;
    ground_.SetDetailX(groundDetail);
    ground_.SetDetailY(groundDetail);
    ground_.SetTextured(full);
    ground_.SetMaterial(full ? nullptr : &groundMaterial_);

    const int boxDetail = full ? 3 : 1;
    for (const int axis : {0, 1, 2}) box_.SetDetail(axis, boxDetail);
    box_.SetTextured(full);
    box_.SetMaterial(full ? nullptr : &boxMaterial_);
    fastBox_.SetDetailY(boxDetail);

    dome_.SetTextured(full);
    domeAttributes_.SetLighting(!full);
    sceneAttributes_.ColorAmbient().SetColor(full ? clYellow : 0x111111);
    sceneAttributes_.SetShadeModel(full ? smSmooth : smFlat);

    // Without fog to hide the far plane, it must lie beyond the walls.
    fog_.SetEnabled(full);
    robotCamera_.SetViewFar(full ? 0.5 : 2);
}

void TForm1::New1Click(TObject*) { PlaceBoxes(); }

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::About1Click(TObject*) { ShowAboutDlg(); }

void TForm1::AboutDemo1Click(TObject*) { description_.ShowModal(); }

}  // namespace korvu::robot
