#include "objects/ZylTube.h"

#include <algorithm>
#include <utility>

#include "host/Published.h"
#include "objects/ZylGrid.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZylTube::Class()});

/// Frames are kept in single precision, so a direction with a smaller sine to the tube's counts as parallel.
constexpr double kSmallestSine = 1e-6;

struct TFrame {
    TZylMathVector X, Y;

    TZylMathVector Direction() const { return Normalized(ZylMathCrossProduct(X, Y)); }
};

TFrame FrameOf(const TZylTubeSegment& ring) { return {ring.VecX().AsMathVector(), ring.VecY().AsMathVector()}; }

void SetFrame(TZylTubeSegment& ring, const TFrame& frame) {
    ring.VecX().SetAsMathVector(frame.X);
    ring.VecY().SetAsMathVector(frame.Y);
}

void CopyOutline(const TZylTubeSegment& from, TZylTubeSegment& to) {
    SetFrame(to, FrameOf(from));
    to.SetRadius(from.Radius());
}

/// Where a ring lies, from the start of its section, and how it is turned.
struct TPose {
    TZylMathVector Centre;
    TFrame Frame;
};

/// The pose at a share of the way along a section.
using TPath = std::function<TPose(double share)>;

TZylMathVector Turned(const TZylMathVector& from, const TZylMathVector& towards, double radians) {
    return std::cos(radians) * from + std::sin(radians) * towards;
}

/// In radians: what an end angle asks for beyond the turn that the path makes by itself.
double Tilt(double endAngle, double ownTurn = 0) { return endAngle == eaNoChange ? 0 : Radians(endAngle) - ownTurn; }

/// The rings keep the frame that they start with, so a line that leaves the tube's direction shears it.
TPath LinePath(const TZylTubeSection& section, const TFrame& start) {
    const TZylMathVector end = section.EndPos(), along = Normalized(end);
    const double tiltX = Tilt(section.EndAngleX()), tiltY = Tilt(section.EndAngleY());
    return [=](double share) -> TPose {
        return {share * end, {Turned(start.X, along, share * tiltX), Turned(start.Y, along, share * tiltY)}};
    };
}

/// The arc of a circle that leaves the start in the tube's direction and passes through the end point.
///
/// An arc turns by twice the angle between its tangent and its chord, and a chord of length L spans the turn θ on a
/// circle of radius L / 2 / sin(θ / 2). The turn is about the axis ahead × chord, towards `inwards`, the direction
/// from the start to the circle's centre. After the share φ of the turn the direction from the path to that centre
/// is `inwards` turned by φ towards -ahead, and the path lies a radius back from the centre along that direction.
///
/// The vectors of the start frame are at right angles to `ahead`, so each is a mix of `inwards` and `axis`. Every ring
/// has the same mix of its own two, so that its frame turns with the arc. An end angle Y turns a ring's inwards on
/// beyond the arc's own turn, and an end angle X leans its axis towards the centre, both growing evenly on the way.
TPath BendPath(const TZylTubeSection& section, const TFrame& start) {
    const TZylMathVector ahead = start.Direction(), chord = Normalized(section.EndPos());
    const TZylMathVector across = ZylMathCrossProduct(ahead, chord);
    const double sine = ZylMathVectorLength(across);  // of the angle between tangent and chord, half the turn
    if (sine < kSmallestSine) return LinePath(section, start);

    const double turn = 2 * std::atan2(sine, ZylMathDotProduct(ahead, chord));
    const double radius = ZylMathVectorLength(section.EndPos()) / 2 / sine;
    const TZylMathVector axis = across / sine, inwards = ZylMathCrossProduct(axis, ahead);
    const double tiltX = Tilt(section.EndAngleX()), tiltY = Tilt(section.EndAngleY(), turn);
    return [=](double share) -> TPose {
        const TZylMathVector toCentre = Turned(inwards, -ahead, share * turn);
        const TZylMathVector ringInwards = Turned(inwards, -ahead, share * (turn + tiltY));
        const TZylMathVector ringAxis = Turned(axis, toCentre, share * tiltX);
        const auto sameMix = [&](const TZylMathVector& v) {
            return Normalized(ZylMathDotProduct(v, inwards) * ringInwards + ZylMathDotProduct(v, axis) * ringAxis);
        };
        return {radius * (inwards - toCentre), {sameMix(start.X), sameMix(start.Y)}};
    };
}

/// From the slopes along and round the tube. The last point of a ring repeats its first.
void CalcRingNormals(std::span<const TZylMathVector> points, int slices, std::span<TZylMathVector> normals) {
    const int ringSize = slices + 1, lastRing = static_cast<int>(normals.size()) - ringSize;
    for (int ring = 0; ring <= lastRing; ring += ringSize) {
        const int before = std::max(ring - ringSize, 0), after = std::min(ring + ringSize, lastRing);
        for (int j = 0; j <= slices; ++j) {
            const TZylMathVector along = points[after + j] - points[before + j];
            const TZylMathVector round = points[ring + (j > 0 ? j : slices) - 1] - points[ring + j % slices + 1];
            normals[ring + j] = Normalized(ZylMathCrossProduct(round, along));
        }
    }
}

}  // namespace

const TClass& TZylTube::Class() {
    using T = TZylTube;
    static const TPublished table[] = {
        Property("Slices", &T::Slices, &T::SetSlices),
        Event("OnConstruct", &T::OnConstruct),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylTube", table);
    return info;
}

TZylTube::TZylTube(TComponent* owner) : TZylPrimitiveObj(owner) {}

TZylTubeSection& TZylTube::AddLine(double x, double y, double z, double radius, int stacks, TRadChange radChange) {
    return InsertLine(x, y, z, radius, stacks, radChange, -1);
}

TZylTubeSection& TZylTube::AddBend(double x, double y, double z, double radius, int stacks, TRadChange radChange) {
    return InsertBend(x, y, z, radius, stacks, radChange, -1);
}

TZylTubeSection& TZylTube::InsertLine(double x, double y, double z, double radius, int stacks, TRadChange radChange,
                                      int index) {
    return Insert({stLine, {x, y, z}, radius, radChange, stacks}, index);
}

TZylTubeSection& TZylTube::InsertBend(double x, double y, double z, double radius, int stacks, TRadChange radChange,
                                      int index) {
    return Insert({stBend, {x, y, z}, radius, radChange, stacks}, index);
}

TZylTubeSection& TZylTube::Insert(TZylTubeSection::TShape shape, int index) {
    shape.Stacks = std::max(shape.Stacks, 1);
    CheckRoomForRings(shape.Stacks);
    if (!GetSection(index)) index = GetSegCount();
    TZylTubeSection& section = NewSection(index, std::make_unique<TZylTubeSection>());
    section.shape_ = shape;
    UpdateSections(index, RingsBefore(index));
    return section;
}

TZylTubeSection& TZylTube::NewSection(int index, std::unique_ptr<TZylTubeSection> section) {
    return **sections_.insert(sections_.begin() + std::clamp(index, 0, GetSegCount()), std::move(section));
}

void TZylTube::SetSection(int i, const TZylTubeSection& source) {
    TZylTubeSection* const section = GetSection(i);
    if (!section) return;
    section->Mark() = {source.SectionType(), source.EndPos(),      source.Radius(),     source.RadChange(),
                       source.Stacks(),      section->EndAngleX(), section->EndAngleY()};
    SetInited(false);
}

void TZylTube::DeleteSection(int i) {
    if (!GetSection(i)) return;
    UpdateChangedSections();
    if (i == 0 && GetSegCount() > 1) CopyOutline(GetSegment(RingsBefore(1) - 1), GetStartSegment());
    sections_.erase(sections_.begin() + i);
    UpdateSections(i, RingsBefore(i));
}

void TZylTube::Clear() {
    sections_.clear();
    Rebuild();
}

int TZylTube::LimitToRings(int i) const { return std::clamp(i, 0, RingCount() - 1); }

int TZylTube::RingsBefore(int section) const {
    int count = RingCount();
    while (rings_[count - 1].Section >= section) --count;
    return count;
}

void TZylTube::CheckRoomForRings(int more) const {
    constexpr double kFewestPointsPerRing = 2;
    CheckedPointCount(kFewestPointsPerRing * RingCount() + kFewestPointsPerRing * more);
}

TZylMathVector TZylTube::GetSegmentPos(int i) const {
    const int last = LimitToRings(i);
    int first = last;
    while (first > 0 && !rings_[first].Origin) --first;
    TZylMathVector centre;
    for (int ring = first; ring <= last; ++ring) centre = rings_[ring].Centre(centre);
    return centre;
}

void TZylTube::SetStartSegment(const TZylTubeSegment& source) {
    CopyOutline(source, GetStartSegment());
    GetStartSegment().StartPos().Assign(&source.StartPos());
}

void TZylTube::UpdateSections(int from, int keep) {
    if (from < 0 || from > GetSegCount()) return;
    SetInited(false);
    while (RingCount() > std::max(keep, 1)) rings_.pop_back();
    for (int i = from; i < GetSegCount(); ++i) {
        sections_[i]->changed_ = true;  // and stays so, should there be no room for it
        ConstructSection(i);
        sections_[i]->changed_ = false;
    }
}

void TZylTube::UpdateChangedSections() {
    const auto changed = std::ranges::find(sections_, true, &TZylTubeSection::changed_);
    const int from = static_cast<int>(changed - sections_.begin());
    if (changed != sections_.end()) UpdateSections(from, RingsBefore(from));
}

void TZylTube::ConstructSection(int i) {
    const TZylTubeSection* const section = GetSection(i);
    if (!section || section->Stacks() <= 0) return;
    const int stacks = section->Stacks();
    CheckRoomForRings(stacks);

    const TZylTubeSegment& start = rings_.back().Segment;
    const TZylMathVector origin = GetSegmentPos(RingCount() - 1);
    const TPath path = (section->SectionType() == stBend ? BendPath : LinePath)(*section, FrameOf(start));
    TZylMathVector reached;
    for (int w = 1; w <= stacks; ++w) {
        const TPose pose = path(static_cast<double>(w) / stacks);
        TRing& ring = rings_.emplace_back();
        ring.Section = i;
        if (w == 1) ring.Origin = origin;
        ring.Segment.StartPos().SetAsMathVector(pose.Centre - std::exchange(reached, pose.Centre));
        ring.Segment.SetRadius(GetRad(start.Radius(), section->Radius(), w, stacks, section->RadChange()));
        SetFrame(ring.Segment, pose.Frame);
    }
}

void TZylTube::AddTube(TZylTube& next) {
    const TZylMathVector end = GetSegmentPos(RingCount() - 1) + Transformation().Translation().AsMathVector();
    CopyOutline(rings_.back().Segment, next.GetStartSegment());
    next.GetStartSegment().StartPos().SetAsMathVector(end);
    next.Rebuild();
}

double TZylTube::GetRad(double startRadius, double endRadius, int w, int n, TRadChange radChange) {
    const double t = static_cast<double>(w) / n, growth = endRadius - startRadius;
    switch (radChange) {
        case rcLinear: return startRadius + growth * t;
        case rcSmooth: return endRadius - growth * (1 + std::cos(std::numbers::pi * t)) / 2;
        case rcStartSmooth: return endRadius - growth * std::sqrt(1 - t * t);
        case rcEndSmooth: return startRadius + growth * std::sqrt(1 - (1 - t) * (1 - t));
    }
    return 1;
}

double TZylTube::PointsToBuild() const {
    double stacks = 0;
    for (const auto& section : sections_) stacks += std::max(section->Stacks(), 0);
    return stacks > 0 && slices_ > 0 ? (stacks + 1) * (slices_ + 1.0) : 0;
}

void TZylTube::InitPoints() {
    const TLink<TZylTube> self(this);
    Raise(OnConstruct, this);
    if (!self || CheckedPointCount(PointsToBuild()) == 0) return;
    if (RingCount() == 1) Rebuild();
    UpdateChangedSections();
    AddRingPoints();
    CalcRingNormals(Points().Positions(), slices_, Points().EditNormals());
}

void TZylTube::AddRingPoints() {
    Points().Define({daVertex, daFlag});
    Points().SetCount(0);
    Points().SetSize(CheckedPointCount(GridPoints(RingCount() - 1, slices_)));
    TZylMathVector centre;
    ForEachGridPoint(RingCount() - 1, slices_, [&](TGridStep along, TGridStep round) {
        const TRing& ring = rings_[along.Index];
        if (round.Index == 0) centre = ring.Centre(centre);
        const auto texture = TextureFlags().MapInversely(1 - round.Fraction(), along.Index / (along.Last + 1.0));
        const int point = Points().Add(centre + ring.Segment.GetSegmentPoint(round.Index, slices_), ZEROVEC, texture);
        Points().SetShared(point, round.AtEdge(), round.AtEdge());
    });
}

void TZylTube::InitPrimitives() {
    if (PointsToBuild() == 0) return;
    AddStrips(GL_TRIANGLE_STRIP, {.Strips = RingCount() - 1, .Pairs = slices_ + 1, .StripStep = slices_ + 1});
}

void TZylTube::Assign(const TPersistent* source) {
    if (const auto* tube = dynamic_cast<const TZylTube*>(source); tube && tube != this) {
        slices_ = tube->slices_;
        sections_.clear();
        for (const auto& section : tube->sections_)
            sections_.emplace_back(std::make_unique<TZylTubeSection>())->Assign(section.get());
        Rebuild();
    }
    TZylPrimitiveObj::Assign(source);
}

void TZylTube::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("slices", slices_, 10);
    GetStartSegment().WriteComp(exchange, "StartSegment");
    for (const auto& section : sections_) section->WriteComp(exchange, "Section");
}

void TZylTube::ReadValues(IZylExchange& exchange) {
    TZylPrimitiveObj::ReadValues(exchange);
    slices_ = exchange.getvalue("slices", slices_);
}

TZylExchangeable* TZylTube::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    if (tag.Name == "Section") {
        auto section = std::make_unique<TZylTubeSection>();
        section->ReadValues(exchange);
        return &NewSection(GetSegCount(), std::move(section));
    }
    auto* const part = ReadPart(exchange, tag, {{"StartSegment", &GetStartSegment()}});
    return part ? part : TZylPrimitiveObj::ReadComp(exchange, tag);
}

}  // namespace korvu
