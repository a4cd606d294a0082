#pragma once

#include "objects/ZylCustomRotObj.h"

namespace korvu {

enum class TZyl3dObjects { Sphere, Cylinder, Torus };
inline constexpr std::string_view TZyl3dObjectsStr[] = {"Sphere", "Cylinder", "Torus"};

/// Which ends get a flat cap.
enum class TZylClosed { None, Top, Bottom, TopBottom };
inline constexpr std::string_view TZylClosedStr[] = {"None", "Top", "Bottom", "TopBottom"};

/// A solid about the Z axis, centred on the origin, whose rows run from the bottom to the top.
///
///                 Radius               TopRadius                     Height
///     Sphere      half-axis along Z                                  radius of the equator
///     Cylinder    at the bottom        at the top                    length
///     Torus       of the ring          of the tube, across Z         of the tube, along Z
///
/// Building a textured solid overwrites its `TextureFlags`, unless it is a sphere without caps.
class TZyl3dObj : public TZylCustomRotObj {
    KORVU_CLASS
public:
    using TZylCustomRotObj::TZylCustomRotObj;

    TZyl3dObjects ObjArt() const { return objArt_; }
    void SetObjArt(TZyl3dObjects value) { objArt_ = value; }

    float Height() const { return height_; }
    float TopRadius() const { return topRadius_; }
    float Radius() const { return radius_; }
    void SetHeight(float value) { height_ = value; }
    void SetTopRadius(float value) { topRadius_ = value; }
    void SetRadius(float value) { radius_ = value; }

    /// Each cap has `Stacks` rows, for which setting this adjusts `OverDraw`. A torus has no caps: it runs on round
    /// its tube instead.
    TZylClosed Closed() const { return closed_; }
    void SetClosed(TZylClosed value);

    /// Gives a textured solid that mode, with the scales and shifts that go with its sizes.
    void SetTexMode(TZylTextureMode mode);

    /// The profile; OnCalcZ is not raised.
    TZylMathVector calcz(const TZylMathVector& oldpoint, double value) override;

    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZyl3dObj)

private:
    bool HasTop() const { return closed_ == TZylClosed::Top || closed_ == TZylClosed::TopBottom; }
    bool HasBottom() const { return closed_ == TZylClosed::Bottom || closed_ == TZylClosed::TopBottom; }
    /// `along` is 0 at the lower rim and 1 at the upper.
    TZylMathVector BodyPoint(double along) const;

    TZyl3dObjects objArt_ = TZyl3dObjects::Sphere;
    float height_ = 1, topRadius_ = 1, radius_ = 1;
    TZylClosed closed_ = TZylClosed::None;
};

}  // namespace korvu
