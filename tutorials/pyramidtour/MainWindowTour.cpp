// The script of the tour. Each scene has a function that places things for the present time and then moves that on.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tutorials/pyramidtour/MainWindow.h"

namespace korvu::pyramidtour {
namespace {

using std::numbers::pi;

constexpr double kSceneLength = 1000;
constexpr float kEyeHeight = 0.05F;

/// The corridor takes three legs of this much time each: a pillar, another one, and the doors.
constexpr double kLegLength = 400;
constexpr int kLastLeg = 2;
/// Places along the corridor, as z; the eye stands at -1.
constexpr float kCorridorEnd = -1.5F;
constexpr float kDodgePoint = -1.25F;
constexpr float kDoorStop = -1.1F;
constexpr float kEyePlace = -1;

constexpr TColor kShutDoorColor = 0x505050;
constexpr double kOpenDoorAngle = 130;

/// In the logo's own units, which are the height of its font: the word's width, and its place under and over water.
constexpr double kLogoWidth = 2.6;
constexpr float kLogoSunk = -0.8F;
constexpr float kLogoRisen = 0.5F;

/// Where the logo starts, as x, while it sways about the middle of the pool.
float LogoLeft(double phase) { return static_cast<float>(0.02 * std::sin(phase) - kLogoWidth / 2); }

}  // namespace

void TForm1::ZylTimer1Timer(TObject*, int) {
    AdvanceScene();
    if (time_ >= kSceneLength) StartNextScene();
    view_.InvalidateGL();
}

void TForm1::AdvanceScene() {
    switch (scene_) {
        case TScene::Orbit: return Orbit();
        case TScene::Approach: return Approach();
        case TScene::Descent: return Descend();
        case TScene::Corridor: return RunCorridor();
        case TScene::Doors: return OpenDoors();
        case TScene::Hall: return WalkRoundPool();
        case TScene::Logo: return RaiseLogo();
        case TScene::FadeOut: return FadeOut();
        case TScene::FadeIn: return FadeIn();
    }
}

void TForm1::StartNextScene() {
    time_ = 0;
    scene_ = scene_ == TScene::FadeIn ? TScene::Orbit : static_cast<TScene>(static_cast<int>(scene_) + 1);
    switch (scene_) {
        case TScene::Approach: return PrepareApproach();
        case TScene::Descent: return PrepareDescent();
        case TScene::Corridor: return PrepareCorridor();
        case TScene::FadeOut: return PrepareFadeOut();
        case TScene::FadeIn: return PrepareLandscape();
        default: return;  // the others go on from where the scene before has stopped
    }
}

double TForm1::Progress() const { return time_ / kSceneLength; }

// Once round the pyramid, on a spiral that ends before the entrance.
void TForm1::Orbit() {
    const double angle = 2 * pi * Progress();
    camera_.Translation().SetAsMathVector({std::sin(angle), -kEyeHeight, std::cos(angle) * (Progress() - 2)});
    camera_.Rotation().SetY(static_cast<float>(360 * Progress()));
    time_ += 2;
}

void TForm1::PrepareApproach() {
    camera_.Rotation().SetValues(0, 0, 0);
    camera_.Translation().SetValues(0, -kEyeHeight, -1);
}

void TForm1::Approach() {
    camera_.Translation().SetZ(static_cast<float>(std::lerp(-1, -0.5, Progress())));
    time_ += 20;
}

void TForm1::PrepareDescent() {
    LayHieroglyphs(true);
    view_.SetBackgroundColor(clWhite);
}

// A texture's transformation moves its coordinates: in the tunnel the picture runs along it, ten times over.
void TForm1::LayHieroglyphs(bool alongTunnel) {
    hieroglyphs_.Transformation().Scale().SetValues(1, alongTunnel ? 10 : 1, 1);
    hieroglyphs_.Transformation().Rotation().SetZ(alongTunnel ? 90 : 0);
}

// Down the tunnel's cosine wave, faster and faster, with the head bowed where it is steep.
void TForm1::Descend() {
    time_ += 2 + time_ / 100;
    passage_.Color().SetColor(Grey(255 * std::min(time_ / 10, 1.0)));  // the eyes get used to the dark
    const double drop = (1 - std::cos(pi * Progress())) / 2;
    camera_.Translation().SetAsMathVector({0, drop - kEyeHeight, std::lerp(-0.5, 1, Progress())});
    camera_.Rotation().SetX(static_cast<float>(45 * std::sin(1.15 * pi * Progress())));
}

void TForm1::PrepareCorridor() {
    obstacle_.Transformation().Translation().SetValues(-0.025F, -1.01F, -2);
    obstacle_.Transformation().Rotation().SetValues(0, -20, -5);
    obstacle_.SetEnabled(true);
    for (TZylRectangle* door : doors_) {
        door->Transformation().Translation().SetZ(kCorridorEnd);
        door->Transformation().Rotation().SetZ(0);
        door->Color().SetColor(kShutDoorColor);
    }
    light_.Transformation().Translation().SetValues(0, 0.05F, -1.5F);
}

// The eye only seems to run. It stands still, while the walls' picture scrolls and things come out of the fog.
void TForm1::RunCorridor() {
    const int leg = Round(time_ / kLegLength);
    const TZylTranslation& ahead =
        leg == kLastLeg ? leftDoor_.Transformation().Translation() : obstacle_.Transformation().Translation();
    // Each leg is slower than the one before, and slows down further towards its end.
    const double speed = 1.1 - leg / 3.0 - (ahead.Z() - kCorridorEnd) * 2 / 3;

    SteerCamera(leg);
    corridor_.TextureFlags().SetShiftX(corridor_.TextureFlags().ShiftX() + 0.03 * speed);
    corridor_.SetInited(false);  // the shift goes into the mesh, which the next frame builds anew

    const auto step = static_cast<float>(0.015 * speed);
    if (leg == kLastLeg)
        for (TZylRectangle* door : doors_) door->Transformation().Translation().incZ(step);
    else
        obstacle_.Transformation().Translation().incZ(step);

    if (ahead.Z() > (leg == kLastLeg ? kDoorStop : kEyePlace)) FinishLeg();
}

// Lowers the head after the descent; then sways round one pillar, round the other, and back to the middle.
void TForm1::SteerCamera(int leg) {
    camera_.Rotation().SetX(std::remainder(camera_.Rotation().X(), 360.0F) * 0.9F);

    TZylTranslation& place = camera_.Translation();
    if (leg == kLastLeg)
        place.SetX(std::lerp(place.X(), 0.0F, 0.02F));
    else if (obstacle_.Transformation().Translation().Z() > kDodgePoint)
        place.SetX(std::lerp(place.X(), leg == 0 ? -0.04F : 0.04F, 0.1F));
}

// The pillar that has been passed goes back into the fog, to come again on the other side.
void TForm1::FinishLeg() {
    TZylTransformation& pillar = obstacle_.Transformation();
    pillar.Translation().SetZ(kCorridorEnd);
    pillar.Translation().SetX(-pillar.Translation().X());
    pillar.Rotation().SetZ(-pillar.Rotation().Z());
    time_ += kLegLength;
    obstacle_.SetEnabled(time_ < kLastLeg * kLegLength);
}

// The doors swing aside and catch the light of the hall.
void TForm1::OpenDoors() {
    const auto angle = static_cast<float>(kOpenDoorAngle * Progress());
    leftDoor_.Transformation().Rotation().SetZ(-angle);
    rightDoor_.Transformation().Rotation().SetZ(angle);
    for (TZylRectangle* door : doors_) door->Color().SetColor(kShutDoorColor + Grey(175 * Progress()));
    time_ += 60;
}

// The head lags behind the feet at first, and has caught up when they are back at the doors.
void TForm1::WalkRoundPool() {
    const double angle = 2 * pi * Progress();
    camera_.Translation().SetX(static_cast<float>(-0.6 * std::sin(angle)));
    camera_.Translation().SetZ(static_cast<float>(1.65 - 0.65 * std::cos(angle)));
    camera_.Rotation().SetY(static_cast<float>(-360 * Progress() * Progress()));
    time_ += 4;
}

// It rises for four fifths of the scene, and hovers for the rest.
void TForm1::RaiseLogo() {
    TZylTranslation& place = logo_.Transformation().Translation();
    place.SetY(static_cast<float>(std::lerp(kLogoSunk, kLogoRisen, std::min(Progress() / 0.8, 1.0))));
    place.SetX(LogoLeft(10 * pi * Progress()));
    time_ += 10;
}

void TForm1::PrepareFadeOut() {
    view_.Canvas().Brush().SetColor(clWhite);
    view_.Canvas().Brush().SetAlpha(0);
}

// A rush towards the logo, into the white of the canvas's brush.
void TForm1::FadeOut() {
    camera_.Translation().SetZ(static_cast<float>(std::lerp(1, 1.5, Progress())));
    logo_.Transformation().Translation().SetX(LogoLeft(pi * Progress()));
    view_.Canvas().Brush().SetAlpha(static_cast<float>(Progress() * Progress()));
    time_ += 99;
}

// While all is white, things return to their places for the next round.
void TForm1::PrepareLandscape() {
    intensity_ = 0;
    passage_.Color().SetColor(clBlack);
    LayHieroglyphs(false);  // on the entrance's posts
    logo_.Transformation().Translation().SetY(kLogoSunk);
    camera_.Translation().SetValues(0, -kEyeHeight, -2);
    camera_.Rotation().SetValues(0, 0, 0);
    light_.Transformation().Translation().SetValues(1, 1, 1);
}

void TForm1::FadeIn() {
    view_.Canvas().Brush().SetAlpha(static_cast<float>(1 - Progress()));
    time_ += 25;
}

}  // namespace korvu::pyramidtour
