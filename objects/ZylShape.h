#pragma once

// The round shapes and the box. Changing a size rebuilds the mesh at the next render. Faces wind counter-clockwise
// seen from outside.
//
// A round shape is a grid of `Slices` + 1 columns about the Z axis, one after the other, each of `Stacks` + 1 points.
// The last column repeats the first with other texture coordinates.

#include <algorithm>

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// smGlobal is the grid of longitudes and latitudes. smRegular has triangles of about one size: each half is made
/// of rings about its pole, the i-th of which has 4i segments.
enum TSphereMode { smGlobal, smRegular };
inline constexpr std::string_view TSphereModeStr[] = {"smGlobal", "smRegular"};

/// A sphere about the origin, with its poles on the Z axis. Columns run from +Z to -Z.
class TZylSphere : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    /// At least 1 and 2. With smRegular each setter moves the other count too: there are four slices for every
    /// two stacks.
    int Slices() const { return slices_; }
    void SetSlices(int value);
    int Stacks() const { return stacks_; }
    void SetStacks(int value);
    /// A negative value becomes 1.
    double Radius() const { return radius_; }
    void SetRadius(double value) { Reshape(radius_, value >= 0 ? value : 1); }
    TSphereMode Mode() const { return mode_; }
    void SetMode(TSphereMode value);

    double PointsToBuild() const override;
    double ListsToBuild() const override { return slices_; }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylSphere)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    void FollowStacks();
    void AddPoint(const TZylMathVector& normal, double s, double t, bool shared);
    void AddGlobalPoints();
    void AddGlobalLists();
    void AddHemispherePoints(bool north);
    void AddHemisphereLists(int first);
    void AddEquatorList();

    int slices_ = 10;
    int stacks_ = 10;
    double radius_ = 1;
    TSphereMode mode_ = smGlobal;
};

/// A cylinder or a cone that stands on the XY plane. The side, whose columns run downwards, comes first; the base
/// cap and the top cap follow as grids of the same size, whose columns run outwards.
class TZylCylinder : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    double BaseRadius() const { return baseRadius_; }
    void SetBaseRadius(double value) { Reshape(baseRadius_, value); }
    double TopRadius() const { return topRadius_; }
    void SetTopRadius(double value) { Reshape(topRadius_, value); }
    /// A negative value becomes 1.
    double Height() const { return height_; }
    void SetHeight(double value) { Reshape(height_, value >= 0 ? value : 1); }
    /// Puts a cap on each end whose radius is not 0.
    bool Closed() const { return closed_; }
    void SetClosed(bool value) { Reshape(closed_, value); }
    /// At least 1.
    int Slices() const { return slices_; }
    void SetSlices(int value) { Reshape(slices_, std::max(value, 1)); }
    int Stacks() const { return stacks_; }
    void SetStacks(int value) { Reshape(stacks_, std::max(value, 1)); }

    double PointsToBuild() const override { return GridPoints(slices_, stacks_) * (1 + HasBase() + HasTop()); }
    double ListsToBuild() const override { return slices_ * (1.0 + HasBase() + HasTop()); }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylCylinder)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    bool HasBase() const { return closed_ && baseRadius_ != 0; }
    bool HasTop() const { return closed_ && topRadius_ != 0; }
    void AddSide();
    void AddCap(double radius, double z, double facing);

    double baseRadius_ = 1;
    double topRadius_ = 1;
    double height_ = 1;
    bool closed_ = false;
    int slices_ = 10;
    int stacks_ = 10;
};

/// A disc, a ring or a sector of one in the XY plane, facing +Z. Columns run outwards.
class TZylDisc : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    /// A value that is not positive is ignored.
    double OuterRadius() const { return outerRadius_; }
    void SetOuterRadius(double value) { Reshape(outerRadius_, value > 0 ? value : outerRadius_); }
    /// A negative value is ignored.
    double InnerRadius() const { return innerRadius_; }
    void SetInnerRadius(double value) { Reshape(innerRadius_, value >= 0 ? value : innerRadius_); }
    /// In degrees from +Y towards +X. The start is brought into 0..360 by whole turns, the sweep is limited to it.
    double StartAngle() const { return startAngle_; }
    void SetStartAngle(double value);
    double SweepAngle() const { return sweepAngle_; }
    void SetSweepAngle(double value) { Reshape(sweepAngle_, std::clamp(value, 0.0, 360.0)); }
    /// At least 1.
    int Slices() const { return slices_; }
    void SetSlices(int value) { Reshape(slices_, std::max(value, 1)); }
    int Stacks() const { return stacks_; }
    void SetStacks(int value) { Reshape(stacks_, std::max(value, 1)); }

    double PointsToBuild() const override { return GridPoints(slices_, stacks_); }
    double ListsToBuild() const override { return slices_; }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylDisc)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    double outerRadius_ = 1;
    double innerRadius_ = 0;
    double startAngle_ = 0;
    double sweepAngle_ = 360;
    int slices_ = 10;
    int stacks_ = 10;
};

/// A ring about the Z axis. Columns run round the tube, from its outer equator towards +Z.
class TZylTorus : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    /// Distance from the axis to the centre of the tube; a negative value becomes 0.
    double Radius() const { return radius_; }
    void SetRadius(double value) { Reshape(radius_, value >= 0 ? value : 0); }
    /// The radius of the tube; a negative value becomes 0.
    double Thickness() const { return thickness_; }
    void SetThickness(double value) { Reshape(thickness_, value >= 0 ? value : 0); }
    /// At least 1.
    int Slices() const { return slices_; }
    void SetSlices(int value) { Reshape(slices_, std::max(value, 1)); }
    int Stacks() const { return stacks_; }
    void SetStacks(int value) { Reshape(stacks_, std::max(value, 1)); }

    double PointsToBuild() const override { return GridPoints(slices_, stacks_); }
    double ListsToBuild() const override { return slices_; }
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylTorus)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    double radius_ = 1;
    double thickness_ = 0.2;
    int slices_ = 10;
    int stacks_ = 10;
};

/// The front faces +Z, the right side +X and the top +Y.
enum TBoxFace { bfFront, bfLeft, bfRight, bfBack, bfTop, bfBottom };
inline constexpr std::string_view TBoxFaceStr[] = {"bfFront", "bfLeft", "bfRight", "bfBack", "bfTop", "bfBottom"};
using TBoxFaces = TSet<TBoxFace>;
inline constexpr TBoxFaces kAllBoxFaces{bfFront, bfLeft, bfRight, bfBack, bfTop, bfBottom};

/// A box that is centred in x and reaches from 0 to `Height` in y and to `Depth` in z. Each face is a grid of its
/// own; they come in the order front, left, back, right, top, bottom.
class TZylBox : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    using TZylPrimitiveObj::TZylPrimitiveObj;

    float Width() const { return size_[0]; }
    void SetWidth(float value) { Reshape(size_[0], value); }
    float Height() const { return size_[1]; }
    void SetHeight(float value) { Reshape(size_[1], value); }
    float Depth() const { return size_[2]; }
    void SetDepth(float value) { Reshape(size_[2], value); }
    TBoxFaces Faces() const { return faces_; }
    void SetFaces(TBoxFaces value) { Reshape(faces_, value); }

    /// The quads along an axis, 0 being X. A value below 1, or another axis, is ignored.
    void SetDetail(int axis, int value);
    int DetailX() const { return detail_[0]; }
    int DetailY() const { return detail_[1]; }
    int DetailZ() const { return detail_[2]; }
    void SetDetailX(int value) { SetDetail(0, value); }
    void SetDetailY(int value) { SetDetail(1, value); }
    void SetDetailZ(int value) { SetDetail(2, value); }

    double PointsToBuild() const override;
    double ListsToBuild() const override;
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylBox)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    std::array<float, 3> size_{1, 1, 1};
    std::array<int, 3> detail_{1, 1, 1};
    TBoxFaces faces_ = kAllBoxFaces;
};

}  // namespace korvu
