#include "objects/ZylShape.h"

#include <climits>

#include "host/Published.h"
#include "objects/ZylGrid.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(
    kObjectsPage,
    {&TZylSphere::Class(), &TZylCylinder::Class(), &TZylDisc::Class(), &TZylTorus::Class(), &TZylBox::Class()});

using std::numbers::pi;

/// The direction in the XY plane at an angle, in radians, from +Y towards +X.
TZylMathVector Bearing(double angle) { return {std::sin(angle), std::cos(angle), 0}; }

/// The sphere and the side of the cylinder shift their texture the other way than all other shapes.
TZylMathVector MapShiftedBack(const TZylTextureFlags& flags, double s, double t) {
    return {s * flags.ScaleX() - flags.ShiftX(), t * flags.ScaleY() - flags.ShiftY(), 0};
}

/// The texture lies flat on the square about the unit circle.
TZylMathVector MapUnitDisc(const TZylTextureFlags& flags, const TZylMathVector& v) {
    return flags.Map((v.x + 1) / 2, (v.y + 1) / 2);
}

/// Makes room for the points of a shape, and for their flags.
void Reserve(TZylPrimitiveObj& shape) {
    shape.Points().Define({daFlag});
    shape.Points().SetSize(CheckedPointCount(shape.PointsToBuild()));
}

/// One strip between each two columns of a round shape's first, second or third grid.
TZylStripGrid ColumnStrips(int slices, int stacks, int grid = 0, bool reversed = false) {
    const int column = stacks + 1;
    return {.First = grid * (slices + 1) * column,
            .Strips = slices,
            .Pairs = column,
            .StripStep = column,
            .Reversed = reversed};
}

void WriteCounts(IZylExchange& exchange, int slices, int stacks) {
    exchange.addtag("slices", slices, 10);
    exchange.addtag("stacks", stacks, 10);
}

template <class Shape>
void ReadCounts(IZylExchange& exchange, Shape& shape) {
    shape.SetSlices(exchange.getvalue("slices", shape.Slices()));
    shape.SetStacks(exchange.getvalue("stacks", shape.Stacks()));
}

/// More rings than any mesh can hold, but few enough for their segments to be counted in an int.
constexpr int kMaxRings = INT_MAX / 4;

/// Where a ring begins among the points of a regular hemisphere. The pole has four points, and ring i after it
/// 4i + 1.
template <class Number>
Number RingStart(Number ring) {
    return ring == 0 ? 0 : 2 * ring * ring - ring + 3;
}

/// A face of the box. The axes are those of its grid and its texture, 0 being X.
struct TFaceLayout {
    TZylMathVector Normal;
    TBoxFace Face;
    int Outer, Inner;
    bool Reversed;
};
constexpr TFaceLayout kFaceLayouts[] = {
    {{0, 0, 1}, bfFront, 0, 1, true},  {{-1, 0, 0}, bfLeft, 2, 1, true}, {{0, 0, -1}, bfBack, 0, 1, false},
    {{1, 0, 0}, bfRight, 2, 1, false}, {{0, 1, 0}, bfTop, 0, 2, false},  {{0, -1, 0}, bfBottom, 0, 2, true},
};

}  // namespace

const TClass& TZylSphere::Class() {
    using T = TZylSphere;
    static const TPublished table[] = {
        Property("Slices", &T::Slices, &T::SetSlices, 10),
        Property("Stacks", &T::Stacks, &T::SetStacks, 10),
        Property("Radius", &T::Radius, &T::SetRadius),
        EnumProperty("Mode", &T::Mode, &T::SetMode, TSphereModeStr, smGlobal),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylSphere", table);
    return info;
}

void TZylSphere::SetSlices(int value) {
    Reshape(slices_, std::max(value, 1));
    if (mode_ == smRegular) SetStacks(2 * ((slices_ - 1) / 4 + 1));
}

void TZylSphere::SetStacks(int value) {
    Reshape(stacks_, std::max(value, 2));
    FollowStacks();
}

void TZylSphere::SetMode(TSphereMode value) {
    Reshape(mode_, value);
    FollowStacks();
}

void TZylSphere::FollowStacks() {
    if (mode_ == smRegular) slices_ = 4 * std::min(stacks_ / 2, kMaxRings);
}

double TZylSphere::PointsToBuild() const {
    const int rings = stacks_ / 2;
    return mode_ == smGlobal ? GridPoints(slices_, stacks_) : 2 * RingStart(rings + 1.0);
}

void TZylSphere::InitPoints() {
    Reserve(*this);
    if (mode_ == smGlobal) {
        AddGlobalPoints();
    } else {
        AddHemispherePoints(true);
        AddHemispherePoints(false);
    }
}

void TZylSphere::InitPrimitives() {
    if (mode_ == smGlobal) {
        AddGlobalLists();
    } else {
        AddHemisphereLists(0);
        AddHemisphereLists(RingStart(stacks_ / 2 + 1));
        if (stacks_ % 2 != 0) AddEquatorList();
    }
}

void TZylSphere::AddPoint(const TZylMathVector& normal, double s, double t, bool shared) {
    const int point = Points().Add(normal * radius_, normal, MapShiftedBack(TextureFlags(), s, t));
    Points().SetShared(point, shared, shared);
}

void TZylSphere::AddGlobalPoints() {
    ForEachGridPoint(slices_, stacks_, [this](TGridStep column, TGridStep row) {
        const double fromPole = pi * row.Fraction();
        AddPoint(Bearing(column.Angle(1)) * std::sin(fromPole) + ToVec(0, 0, std::cos(fromPole)), 1 - column.Fraction(),
                 1 - row.Fraction(), column.AtEdge() || row.AtEdge());
    });
}

void TZylSphere::AddGlobalLists() {
    const int column = stacks_ + 1;
    TZylPrimitiveArray& caps = NewPrimitiveArray(GL_TRIANGLES);
    caps.SetSize(6 * slices_);
    for (int slice = 0; slice < slices_; ++slice) {
        const int north = slice * column, south = north + stacks_;
        caps.AddIndices({north + 1, north, north + column + 1, south + column, south - 1, south + column - 1});
    }
    AddStrips(GL_QUAD_STRIP, {.First = 1, .Strips = slices_, .Pairs = stacks_ - 1, .StripStep = column});
}

void TZylSphere::AddHemispherePoints(bool north) {
    const int rings = stacks_ / 2;
    // Where a band lies between the halves, half a segment's twist makes its triangles isosceles.
    const double twist = stacks_ % 2 != 0 ? pi / (4 * rings) : 0;
    for (int ring = 0; ring <= rings; ++ring) {
        const double t = TGridStep{ring, stacks_}.Fraction();
        const double radius = std::sin(pi * t), z = std::cos(pi * t);
        for (TGridStep step{0, ring == 0 ? 3 : 4 * ring}; step.Index <= step.Last; ++step.Index) {
            // The halves run opposite ways, so that the same lists face outwards on both.
            const double s = step.Fraction();
            const double angle = north ? 2 * pi - step.Angle() : step.Angle() + twist;
            AddPoint({std::cos(angle) * radius, std::sin(angle) * radius, north ? z : -z}, north ? 1 - s : s,
                     north ? 1 - t : t, ring == 0 || ring == rings || step.AtEdge());
        }
    }
}

void TZylSphere::AddHemisphereLists(int first) {
    TZylPrimitiveArray& cap = NewPrimitiveArray(GL_TRIANGLES);
    for (int pole = first; pole < first + 4; ++pole) cap.AddIndices({pole + 4, pole, pole + 5});

    for (int ring = 1; ring < stacks_ / 2; ++ring) {
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const int inner = first + RingStart(ring) + ring * quadrant;
            const int outer = first + RingStart(ring + 1) + (ring + 1) * quadrant;
            TZylPrimitiveArray& strip = NewPrimitiveArray(GL_TRIANGLE_STRIP);
            for (int k = 0; k <= ring; ++k) strip.AddIndices({outer + k, inner + k});
            strip.AddIndex(outer + ring + 1);
        }
    }
}

void TZylSphere::AddEquatorList() {
    const int rings = stacks_ / 2;
    const int north = RingStart(rings), southEnd = 2 * RingStart(rings + 1) - 1;
    TZylPrimitiveArray& strip = NewPrimitiveArray(GL_TRIANGLE_STRIP);
    for (int k = 0; k <= 4 * rings; ++k) strip.AddIndices({southEnd - k, north + k});
}

void TZylSphere::Assign(const TPersistent* source) {
    if (const auto* sphere = dynamic_cast<const TZylSphere*>(source)) {
        slices_ = sphere->slices_;
        stacks_ = sphere->stacks_;
        radius_ = sphere->radius_;
        mode_ = sphere->mode_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylSphere::WriteValues(IZylExchange& exchange) {
    WriteCounts(exchange, slices_, stacks_);
    exchange.addtag("Mode", mode_, TSphereModeStr);
    exchange.addtag("Radius", radius_, 1.0);
    TZylPrimitiveObj::WriteValues(exchange);
}

void TZylSphere::ReadValues(IZylExchange& exchange) {
    SetRadius(exchange.getvalue("Radius", radius_));
    ReadCounts(exchange, *this);
    SetMode(exchange.getenums<TSphereMode>("Mode", TSphereModeStr));
    TZylPrimitiveObj::ReadValues(exchange);
}

const TClass& TZylCylinder::Class() {
    using T = TZylCylinder;
    static const TPublished table[] = {
        Property("BaseRadius", &T::BaseRadius, &T::SetBaseRadius),
        Property("TopRadius", &T::TopRadius, &T::SetTopRadius),
        Property("Height", &T::Height, &T::SetHeight),
        Property("Closed", &T::Closed, &T::SetClosed, false),
        Property("Slices", &T::Slices, &T::SetSlices, 10),
        Property("Stacks", &T::Stacks, &T::SetStacks, 10),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylCylinder", table);
    return info;
}

void TZylCylinder::InitPoints() {
    Reserve(*this);
    AddSide();
    if (HasBase()) AddCap(baseRadius_, 0, -1);
    if (HasTop()) AddCap(topRadius_, height_, 1);
}

void TZylCylinder::AddSide() {
    const double taper = baseRadius_ - topRadius_;
    const double slant = std::hypot(height_, taper);
    // A side that has shrunk to a circle faces straight out.
    const double outwards = slant > 0 ? height_ / slant : 1, upwards = slant > 0 ? taper / slant : 0;
    ForEachGridPoint(slices_, stacks_, [&](TGridStep column, TGridStep row) {
        const TZylMathVector bearing = Bearing(column.Angle(1));
        const double s = 1 - (column.Index + 1.0) / slices_, t = 1 - row.Fraction();
        const int point = Points().Add(bearing * (topRadius_ + taper * row.Fraction()) + ToVec(0, 0, t * height_),
                                       bearing * outwards + ToVec(0, 0, upwards), MapShiftedBack(TextureFlags(), s, t));
        Points().SetShared(point, column.AtEdge(), column.AtEdge() || row.AtEdge());
    });
}

void TZylCylinder::AddCap(double radius, double z, double facing) {
    ForEachGridPoint(slices_, stacks_, [&](TGridStep column, TGridStep row) {
        const TZylMathVector unit = Bearing(column.Angle(2)) * row.Fraction();
        const int point =
            Points().Add(unit * radius + ToVec(0, 0, z), {0, 0, facing}, MapUnitDisc(TextureFlags(), unit));
        Points().SetShared(point, column.AtEdge() || row.Index == 0, column.AtEdge() || row.AtEdge());
    });
}

void TZylCylinder::InitPrimitives() {
    AddStrips(GL_QUAD_STRIP, ColumnStrips(slices_, stacks_));
    if (HasBase()) AddStrips(GL_QUAD_STRIP, ColumnStrips(slices_, stacks_, 1, true));
    if (HasTop()) AddStrips(GL_QUAD_STRIP, ColumnStrips(slices_, stacks_, HasBase() ? 2 : 1));
}

void TZylCylinder::Assign(const TPersistent* source) {
    if (const auto* cylinder = dynamic_cast<const TZylCylinder*>(source)) {
        baseRadius_ = cylinder->baseRadius_;
        topRadius_ = cylinder->topRadius_;
        height_ = cylinder->height_;
        closed_ = cylinder->closed_;
        slices_ = cylinder->slices_;
        stacks_ = cylinder->stacks_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylCylinder::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    WriteCounts(exchange, slices_, stacks_);
    exchange.addtag("BaseRadius", baseRadius_, 1.0);
    exchange.addtag("TopRadius", topRadius_, 1.0);
    exchange.addtag("Height", height_, 1.0);
    exchange.addtag("Closed", closed_, false);
}

void TZylCylinder::ReadValues(IZylExchange& exchange) {
    ReadCounts(exchange, *this);
    SetBaseRadius(exchange.getvalue("BaseRadius", baseRadius_));
    SetTopRadius(exchange.getvalue("TopRadius", topRadius_));
    SetHeight(exchange.getvalue("Height", height_));
    SetClosed(exchange.getvalue("Closed", closed_));
    TZylPrimitiveObj::ReadValues(exchange);
}

const TClass& TZylDisc::Class() {
    using T = TZylDisc;
    static const TPublished table[] = {
        Property("OuterRadius", &T::OuterRadius, &T::SetOuterRadius),
        Property("InnerRadius", &T::InnerRadius, &T::SetInnerRadius),
        Property("StartAngle", &T::StartAngle, &T::SetStartAngle),
        Property("SweepAngle", &T::SweepAngle, &T::SetSweepAngle),
        Property("Slices", &T::Slices, &T::SetSlices, 10),
        Property("Stacks", &T::Stacks, &T::SetStacks, 10),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylDisc", table);
    return info;
}

void TZylDisc::SetStartAngle(double value) {
    const double rest = std::fmod(std::abs(value), 360);
    Reshape(startAngle_, value < 0 ? 360 - rest : rest);
}

void TZylDisc::InitPoints() {
    Reserve(*this);
    const bool meetsItself = innerRadius_ == 0 || sweepAngle_ == 360;
    ForEachGridPoint(slices_, stacks_, [&](TGridStep column, TGridStep row) {
        const TZylMathVector position = Bearing(Radians(startAngle_ + sweepAngle_ * column.Fraction())) *
                                        std::lerp(innerRadius_, outerRadius_, row.Fraction());
        const int point = Points().Add(position, {0, 0, 1}, MapUnitDisc(TextureFlags(), position / outerRadius_));
        const bool shared = meetsItself && (column.AtEdge() || row.Index == 0);
        Points().SetShared(point, shared, shared);
    });
}

void TZylDisc::InitPrimitives() { AddStrips(GL_QUAD_STRIP, ColumnStrips(slices_, stacks_)); }

void TZylDisc::Assign(const TPersistent* source) {
    if (const auto* disc = dynamic_cast<const TZylDisc*>(source)) {
        outerRadius_ = disc->outerRadius_;
        innerRadius_ = disc->innerRadius_;
        startAngle_ = disc->startAngle_;
        sweepAngle_ = disc->sweepAngle_;
        slices_ = disc->slices_;
        stacks_ = disc->stacks_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylDisc::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    WriteCounts(exchange, slices_, stacks_);
    exchange.addtag("OuterRadius", outerRadius_, 1.0);
    exchange.addtag("InnerRadius", innerRadius_, 0.0);
    exchange.addtag("StartAngle", startAngle_, 0.0);
    exchange.addtag("SweepAngle", sweepAngle_, 360.0);
}

void TZylDisc::ReadValues(IZylExchange& exchange) {
    SetOuterRadius(exchange.getvalue("OuterRadius", outerRadius_));
    SetInnerRadius(exchange.getvalue("InnerRadius", innerRadius_));
    SetStartAngle(exchange.getvalue("StartAngle", startAngle_));
    SetSweepAngle(exchange.getvalue("SweepAngle", sweepAngle_));
    ReadCounts(exchange, *this);
    TZylPrimitiveObj::ReadValues(exchange);
}

const TClass& TZylTorus::Class() {
    using T = TZylTorus;
    static const TPublished table[] = {
        Property("Radius", &T::Radius, &T::SetRadius),
        Property("Thickness", &T::Thickness, &T::SetThickness),
        Property("Slices", &T::Slices, &T::SetSlices, 10),
        Property("Stacks", &T::Stacks, &T::SetStacks, 10),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylTorus", table);
    return info;
}

void TZylTorus::InitPoints() {
    Reserve(*this);
    ForEachGridPoint(slices_, stacks_, [this](TGridStep column, TGridStep row) {
        const TZylMathVector outwards{std::cos(column.Angle()), std::sin(column.Angle()), 0};
        const TZylMathVector normal = outwards * std::cos(row.Angle()) + ToVec(0, 0, std::sin(row.Angle()));
        const int point = Points().Add(outwards * radius_ + normal * thickness_, normal,
                                       TextureFlags().Map(column.Fraction(), row.Fraction()));
        const bool seam = column.AtEdge() || row.AtEdge();
        Points().SetShared(point, seam, seam);
    });
}

void TZylTorus::InitPrimitives() { AddStrips(GL_TRIANGLE_STRIP, ColumnStrips(slices_, stacks_)); }

void TZylTorus::Assign(const TPersistent* source) {
    if (const auto* torus = dynamic_cast<const TZylTorus*>(source)) {
        radius_ = torus->radius_;
        thickness_ = torus->thickness_;
        slices_ = torus->slices_;
        stacks_ = torus->stacks_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylTorus::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    WriteCounts(exchange, slices_, stacks_);
    exchange.addtag("Radius", radius_, 1.0);
    exchange.addtag("Thickness", thickness_, 0.2);
}

void TZylTorus::ReadValues(IZylExchange& exchange) {
    ReadCounts(exchange, *this);
    SetRadius(exchange.getvalue("Radius", radius_));
    SetThickness(exchange.getvalue("Thickness", thickness_));
    TZylPrimitiveObj::ReadValues(exchange);
}

const TClass& TZylBox::Class() {
    using T = TZylBox;
    static const TPublished table[] = {
        Property("Width", &T::Width, &T::SetWidth),
        Property("Height", &T::Height, &T::SetHeight),
        Property("Depth", &T::Depth, &T::SetDepth),
        EnumProperty("Faces", &T::Faces, &T::SetFaces, TBoxFaceStr, kAllBoxFaces),
        Property("DetailX", &T::DetailX, &T::SetDetailX, 1),
        Property("DetailY", &T::DetailY, &T::SetDetailY, 1),
        Property("DetailZ", &T::DetailZ, &T::SetDetailZ, 1),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylBox", table);
    return info;
}

void TZylBox::SetDetail(int axis, int value) {
    if (value >= 1 && axis >= 0 && axis <= 2) Reshape(detail_[axis], value);
}

double TZylBox::PointsToBuild() const {
    double count = 0;
    for (const TFaceLayout& face : kFaceLayouts)
        if (faces_.Contains(face.Face)) count += GridPoints(detail_[face.Outer], detail_[face.Inner]);
    return count;
}

double TZylBox::ListsToBuild() const {
    double count = 0;
    for (const TFaceLayout& face : kFaceLayouts)
        if (faces_.Contains(face.Face)) count += detail_[face.Inner];
    return count;
}

void TZylBox::InitPoints() {
    Reserve(*this);
    for (const TFaceLayout& face : kFaceLayouts) {
        if (!faces_.Contains(face.Face)) continue;
        // In the unit cube, a face lies at 1 on its normal's axis when the normal is positive, and otherwise at 0.
        std::array unit{std::max(face.Normal.x, 0.0), std::max(face.Normal.y, 0.0), std::max(face.Normal.z, 0.0)};
        ForEachGridPoint(detail_[face.Outer], detail_[face.Inner], [&](TGridStep outer, TGridStep inner) {
            unit[face.Outer] = outer.Fraction();
            unit[face.Inner] = inner.Fraction();
            const int point = Points().Add({(unit[0] - 0.5) * Width(), unit[1] * Height(), unit[2] * Depth()},
                                           face.Normal, TextureFlags().Map(outer.Fraction(), inner.Fraction()));
            // The edges hold together, but stay sharp when the normals are computed anew.
            Points().SetShared(point, false, outer.AtEdge() || inner.AtEdge());
        });
    }
}

void TZylBox::InitPrimitives() {
    int first = 0;
    for (const TFaceLayout& face : kFaceLayouts) {
        if (!faces_.Contains(face.Face)) continue;
        const int outer = detail_[face.Outer], inner = detail_[face.Inner];
        AddStrips(GL_QUAD_STRIP, {.First = first,
                                  .Strips = inner,
                                  .Pairs = outer + 1,
                                  .StripStep = 1,
                                  .PairStep = inner + 1,
                                  .Reversed = face.Reversed});
        first += (outer + 1) * (inner + 1);
    }
}

void TZylBox::Assign(const TPersistent* source) {
    if (const auto* box = dynamic_cast<const TZylBox*>(source)) {
        size_ = box->size_;
        detail_ = box->detail_;
        faces_ = box->faces_;
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylBox::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("DetailX", DetailX(), 1);
    exchange.addtag("DetailY", DetailY(), 1);
    exchange.addtag("DetailZ", DetailZ(), 1);
    exchange.addtag("Width", Width(), 1.0);
    exchange.addtag("Height", Height(), 1.0);
    exchange.addtag("Depth", Depth(), 1.0);
    exchange.addtag("Faces", faces_, TBoxFaceStr);
}

void TZylBox::ReadValues(IZylExchange& exchange) {
    SetDetailX(exchange.getvalue("DetailX", DetailX()));
    SetDetailY(exchange.getvalue("DetailY", DetailY()));
    SetDetailZ(exchange.getvalue("DetailZ", DetailZ()));
    SetWidth(exchange.getvalue("Width", Width()));
    SetHeight(exchange.getvalue("Height", Height()));
    SetDepth(exchange.getvalue("Depth", Depth()));
    SetFaces({});
    exchange.getvalue("Faces", faces_, TBoxFaceStr);
    TZylPrimitiveObj::ReadValues(exchange);
}

}  // namespace korvu
