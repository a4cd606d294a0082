// The lens flare: sprites that the canvas adds to the finished picture, on a line from the sun through its centre.

#include <algorithm>
#include <cmath>

#include "tutorials/pyramidtour/MainWindow.h"

namespace korvu::pyramidtour {
namespace {

constexpr TZylMathVector kSun{1, 0.8, 1};
/// What is nearer to the eye than this hides the sun.
constexpr double kSunDistance = 2;

/// Of the intensity, in a frame: the glare comes quickly and goes slowly.
constexpr double kRise = 0.1;
constexpr double kDecay = 0.025;

struct TFlare {
    int Sprite;    ///< counted from 1
    double Along;  ///< 0 is the sun, 1 the centre of the view
    double Scale;
};

/// The first six make the sun itself; the others are its reflections inside the lens.
constexpr TFlare kFlares[] = {
    {7, 0, 1},      {8, 0, 1},     {9, 0, 1},      {1, 0, 1.2},   {4, 0, 0.7},   {3, 0, 0.8},    {5, -0.1, 0.35},
    {4, 1.7, 1.5},  {6, 0.3, 0.3}, {3, 0.4, 0.1},  {5, 0.5, 0.3}, {6, 0.6, 0.2}, {1, 0.55, 0.8}, {4, 0.9, 0.1},
    {3, 1.1, 0.15}, {6, 1.2, 0.2}, {1, 1.05, 0.4}, {4, 1.3, 0.1}, {3, 1.4, 0.2}, {5, 1.5, 0.3},  {1, 1.45, 0.6},
};

}  // namespace

void TForm1::DrawLensFlare() {
    // 0 while the camera faces the sunny side, 1 with its back to it.
    const double away = std::abs(180 - camera_.Rotation().Y()) / 180;
    // The sprites keep their own colours, and the alpha dims them.
    view_.Canvas().SetTransparency(tmAddAlpha);
    view_.Canvas().Color().SetColor(clWhite);
    view_.Canvas().Color().SetAlpha(static_cast<float>(std::max(0.5 - 0.8 * away, 0.0) * intensity_));

    // To a dazzled eye the landscape looks darker.
    outside_.ColorAmbient().SetColor(Grey(155 * away + 100 * (1 - intensity_)));
    view_.SetBackgroundColor(clGray + Grey(52 * away + 12 * (1 - intensity_)));

    const TZylMathVector projected = view_.WinFrom3D(kSun);
    const TPoint sun{Round(projected.x), Round(projected.y)};
    intensity_ = std::clamp(intensity_ + (SunShinesAt(sun) ? kRise : -kDecay), 0.0, 1.0);
    if (intensity_ == 0) return;

    const TPoint toCentre{view_.Width() / 2 - sun.X, view_.Height() / 2 - sun.Y};
    for (const auto& [sprite, along, scale] : kFlares)
        DrawFlare(sprite, {sun.X + Round(along * toCentre.X), sun.Y + Round(along * toCentre.Y)}, scale);
}

// Inside a frame, GetPoint reads the depth of what has been drawn so far.
bool TForm1::SunShinesAt(TPoint pixel) {
    if (pixel.X < 0 || pixel.X > view_.Width() || pixel.Y < 0 || pixel.Y > view_.Height()) return false;
    TZylMathVector nearest;
    view_.GetPoint(pixel.X, pixel.Y, nearest);
    return ZylMathVectorDist(nearest, -camera_.Translation().AsMathVector()) > kSunDistance;
}

void TForm1::DrawFlare(int sprite, TPoint centre, double scale) {
    TZylTexture* const texture = sprites_[sprite - 1];
    const int width = texture->Bitmap().Width();
    const int height = texture->Bitmap().Height();
    const TPoint reach{Round(width * scale / 2), Round(height * scale / 2)};
    view_.Canvas().DrawTexture({centre.X - reach.X, centre.Y - reach.Y, centre.X + reach.X, centre.Y + reach.Y},
                               texture, {0, 0, width, height});
}

}  // namespace korvu::pyramidtour
