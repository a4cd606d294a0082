#pragma once

#include <array>

#include "core/ZylView.h"

namespace korvu::robot {

inline constexpr int kProbeCount = 3;
/// The robot turns away from what is nearer than this.
inline constexpr double kSafeDistance = 0.15;

/// From the robot to what each probe sees, from left to right.
using TDistances = std::array<double, kProbeCount>;

/// The flat things in the robot's view: where they lie at the view's present size, and how its canvas draws them.
class TCockpit {
public:
    explicit TCockpit(TZylView& view);

    /// The pixel whose distance a probe measures.
    TPoint ProbePoint(int probe) const;
    /// The rectangle around the mirror.
    TRect MirrorRect() const;

    /// The mirror's glass, a bar with round ends, which is meant for the stencil buffer.
    void DrawMirrorGlass();
    /// These two leave it to the stencil test to keep them on the glass, and off it.
    void DrawMirrorTint();
    void DrawMirrorFrame();

    void DrawProbes(const TDistances& distances);
    /// In degrees, counter-clockwise.
    void DrawCompass(double heading);
    /// In units a tick.
    void DrawSpeed(double speed);
    void DrawFrameRate(int rate);

private:
    /// Of the compass and of the mirror's ends.
    int Radius() const { return view_.Width() / 13; }
    /// Draws the glass, grown by a margin on all sides.
    void DrawMirrorShape(int margin);
    void SetBrush(TColor color, float alpha);
    void SetPanelLook();

    TZylView& view_;
    TZylCanvas& canvas_ = view_.Canvas();
};

}  // namespace korvu::robot
