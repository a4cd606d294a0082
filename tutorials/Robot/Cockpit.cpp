#include "tutorials/Robot/Cockpit.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <system_error>

namespace korvu::robot {
namespace {

constexpr float kInkAlpha = 0.8F;
constexpr TColor kProbeColor = 0x111111;
constexpr TColor kTintColor = 0xFFFF99;

// The mirror, in pixels. The centres of its round ends lie this far to the left and right of the middle of the view.
constexpr int kMirrorLeft = 50;
constexpr int kMirrorRight = 85;
constexpr int kMirrorTop = 4;
constexpr int kMirrorFrameWidth = 2;

std::string ToText(double value, std::chars_format format, int precision) {
    char text[32];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value, format, precision);
    return error == std::errc() ? std::string(text, end) : "";
}

/// Two significant digits, so that the figure does not flicker, padded to three decimals.
std::string DistanceText(double distance) {
    const std::string rounded = ToText(distance, std::chars_format::general, 2);
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), distance);
    return ToText(distance, std::chars_format::fixed, 3);
}

}  // namespace

TCockpit::TCockpit(TZylView& view) : view_(view) {
    canvas_.SetTransparency(tmAlpha);
    canvas_.Pen().SetAlpha(kInkAlpha);
    canvas_.Font().SetAlpha(kInkAlpha);
}

TPoint TCockpit::ProbePoint(int probe) const {
    return {Round(view_.Width() * (probe + 1.0) / (kProbeCount + 1)), view_.Height() / 2};
}

TRect TCockpit::MirrorRect() const {
    const int middle = view_.Width() / 2;
    return {middle - kMirrorLeft - Radius() - kMirrorFrameWidth, kMirrorTop - kMirrorFrameWidth,
            middle + kMirrorRight + Radius(), kMirrorTop + 2 * Radius() + kMirrorFrameWidth};
}

void TCockpit::DrawMirrorGlass() { DrawMirrorShape(0); }

void TCockpit::DrawMirrorTint() {
    SetBrush(kTintColor, 0.2F);
    canvas_.FillRect(MirrorRect());
}

void TCockpit::DrawMirrorFrame() {
    SetBrush(clBlack, 0.8F);
    canvas_.Pen().SetColor(clBlack);
    DrawMirrorShape(kMirrorFrameWidth);
}

void TCockpit::DrawMirrorShape(int margin) {
    const int left = view_.Width() / 2 - kMirrorLeft;
    const int right = view_.Width() / 2 + kMirrorRight;
    const int top = kMirrorTop - margin;
    const int bottom = kMirrorTop + 2 * Radius() + margin;
    canvas_.Rectangle(left - margin, top, right + margin, bottom);
    for (const int x : {left, right}) canvas_.Ellipse(x - Radius() - margin, top, x + Radius() + margin, bottom);
}

void TCockpit::DrawProbes(const TDistances& distances) {
    constexpr int kArm = 5;
    for (int probe = 0; probe < kProbeCount; ++probe) {
        const auto [x, y] = ProbePoint(probe);
        canvas_.Pen().SetColor(distances[probe] < kSafeDistance ? clRed : kProbeColor);
        canvas_.MoveTo(x - kArm, y);
        canvas_.LineTo(x + kArm, y);
        canvas_.MoveTo(x, y - kArm);
        canvas_.LineTo(x, y + kArm);
        canvas_.TextOut(x - 13, y + 16, DistanceText(distances[probe]));
    }
}

void TCockpit::DrawCompass(double heading) {
    constexpr int kGap = 5;
    const int radius = Radius();
    const int x = view_.Width() - kGap - radius;
    const int y = kGap + radius;
    SetPanelLook();
    canvas_.Ellipse(x - radius, y - radius, x + radius, y + radius);

    const int labelLeft = x - radius - 48;
    canvas_.Rectangle(labelLeft, 31, labelLeft + 38, 54);
    canvas_.TextOut(labelLeft + 8, 47, std::to_string(Round(heading)) + "°");

    TZylPen& pen = canvas_.Pen();
    pen.SetColor(clRed);
    pen.SetAlpha(0.5);
    pen.SetWidth(3);
    canvas_.MoveTo(x, y);
    canvas_.LineTo(Round(x - std::sin(Radians(heading)) * radius), Round(y - std::cos(Radians(heading)) * radius));
    pen.SetAlpha(kInkAlpha);
    pen.SetWidth(1);
}

void TCockpit::DrawSpeed(double speed) {
    constexpr double kBarPixelsPerSpeed = 20000;
    SetPanelLook();
    canvas_.Rectangle(3, 31, 146, 54);
    canvas_.Rectangle(146, 31, 171, 54);
    SetBrush(clRed, 0.5);
    canvas_.FillRect({5, 32, 5 + Round(speed * kBarPixelsPerSpeed), 52});

    const double thousandths = Round(speed * 10000) / 10.0;
    canvas_.TextOut(151, 47, ToText(thousandths, std::chars_format::general, 1));
}

void TCockpit::DrawFrameRate(int rate) {
    const int middle = view_.Width() / 2;
    const int bottom = view_.Height() - 14;
    SetPanelLook();
    canvas_.Rectangle(middle - 50, bottom - 23, middle + 50, bottom);
    canvas_.TextOut(middle - 45, bottom - 7, "FRAMERATE " + std::to_string(rate));
}

void TCockpit::SetBrush(TColor color, float alpha) {
    canvas_.Brush().SetColor(color);
    canvas_.Brush().SetAlpha(alpha);
}

void TCockpit::SetPanelLook() {
    SetBrush(clAqua, 0.2F);
    canvas_.Pen().SetColor(clBlack);
}

}  // namespace korvu::robot
