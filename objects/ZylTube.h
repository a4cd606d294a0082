#pragma once

// A tube, the sections that a program describes it by, and the rings that are derived from them.

#include <deque>

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

enum TZylTubeSectionType { stLine, stBend };
inline constexpr std::string_view ZylTubeSectionTypeStr[] = {"stLine", "stBend"};

/// How the radius runs along a section: straight, level at both ends, or on a quarter of an ellipse that is level at
/// the start or at the end.
enum TRadChange { rcLinear, rcSmooth, rcStartSmooth, rcEndSmooth };
inline constexpr std::string_view RadChangeStr[] = {"rcLinear", "rcSmooth", "rcStartSmooth", "rcEndSmooth"};

/// The end angle that is not set.
inline constexpr int eaNoChange = 10000;

/// A cross-section of a tube, which runs on from there along VecX × VecY.
class TZylCustomTubeSegment : public TZylProperty {
    KORVU_CLASS
public:
    /// The centre, from that of the ring before; for the start ring, the start of the tube.
    TZylVector& StartPos() { return startPos_; }
    TZylVector& VecX() { return vecX_; }
    TZylVector& VecY() { return vecY_; }
    const TZylVector& StartPos() const { return startPos_; }
    const TZylVector& VecX() const { return vecX_; }
    const TZylVector& VecY() const { return vecY_; }

    /// Point i of n round the outline, from the centre.
    virtual TZylMathVector GetSegmentPoint(int i, int n) const;

    void WriteValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

private:
    TZylVector startPos_, vecX_{{1, 0, 0}}, vecY_{{0, 1, 0}};
};

/// A ring. Its points begin on VecY and turn towards VecX.
class TZylTubeSegment : public TZylCustomTubeSegment {
    KORVU_CLASS
public:
    double Radius() const { return radius_; }
    void SetRadius(double value) { radius_ = value; }

    TZylMathVector GetSegmentPoint(int i, int n) const override;

    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

private:
    double radius_ = 1;
};

/// A line, or a circular bend that leaves the tube's end in its direction. A change shows when the tube is next
/// built, but does not ask for that.
class TZylTubeSection : public TZylProperty {
    KORVU_CLASS
public:
    /// A bend whose end lies straight ahead or straight behind is built as a line.
    TZylTubeSectionType SectionType() const { return shape_.Type; }
    /// The end, from the start of the section.
    const TZylMathVector& EndPos() const { return shape_.EndPos; }
    void SetEndPos(const TZylMathVector& value) { Mark().EndPos = value; }
    /// At the end.
    double Radius() const { return shape_.Radius; }
    void SetRadius(double value) { Mark().Radius = value; }
    TRadChange RadChange() const { return shape_.RadChange; }
    void SetRadChange(TRadChange value) { Mark().RadChange = value; }
    /// The number of rings; zero or less is ignored.
    int Stacks() const { return shape_.Stacks; }
    void SetStacks(int value) { Mark().Stacks = value > 0 ? value : Stacks(); }

    /// The tilt of the last ring in degrees, or eaNoChange. On a line they tip VecX and VecY forwards. On a bend Y
    /// is the whole turn about the bend's axis, the arc's own included, and X leans that axis inwards.
    double EndAngleX() const { return shape_.EndAngleX; }
    double EndAngleY() const { return shape_.EndAngleY; }
    void SetEndAngleX(double value) { Mark().EndAngleX = value; }
    void SetEndAngleY(double value) { Mark().EndAngleY = value; }

    /// Unlike the setters, these two show only after the tube's Rebuild.
    void SetValues(double x, double y, double z, double radius, int stacks, TRadChange radChange,
                   TZylTubeSectionType sectionType, double endAngleX, double endAngleY);
    void Assign(const TPersistent* source) override;

    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

private:
    friend class TZylTube;

    struct TShape {
        TZylTubeSectionType Type = stLine;
        TZylMathVector EndPos;
        double Radius = 0;
        TRadChange RadChange = rcLinear;
        int Stacks = 0;
        double EndAngleX = eaNoChange, EndAngleY = eaNoChange;
    };

    TShape& Mark() {
        changed_ = true;
        return shape_;
    }

    TShape shape_;
    /// Its rings are missing or out of date.
    bool changed_ = true;
};

/// A circle swept along lines and bends, with one triangle strip between every two rings. At first there is only
/// the start ring, of radius 1, at the origin and heading along +Z.
///
/// The tube owns its sections and its rings; a ring lasts until it is built again. Whatever would give more rings
/// than a mesh can hold raises EMeshTooLarge.
class TZylTube : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    static constexpr int kDefaultStacks = 10;

    explicit TZylTube(TComponent* owner);

    /// The sides round the tube; zero or less is ignored.
    int Slices() const { return slices_; }
    void SetSlices(int value) { Reshape(slices_, value > 0 ? value : slices_); }

    // The sections. (x, y, z) is the end of a new one, from its start, and `radius` the radius there.

    virtual TZylTubeSection& AddLine(double x, double y, double z, double radius, int stacks = kDefaultStacks,
                                     TRadChange radChange = rcLinear);
    virtual TZylTubeSection& AddBend(double x, double y, double z, double radius, int stacks = kDefaultStacks,
                                     TRadChange radChange = rcLinear);
    /// A position outside the list appends.
    TZylTubeSection& InsertLine(double x, double y, double z, double radius, int stacks, TRadChange radChange,
                                int index);
    TZylTubeSection& InsertBend(double x, double y, double z, double radius, int stacks, TRadChange radChange,
                                int index);
    /// Only puts the section on the list; it gets its rings with the next build.
    TZylTubeSection& NewSection(int index, std::unique_ptr<TZylTubeSection> section);

    /// The number of sections. Outside the list the next three give null or do nothing.
    int GetSegCount() const { return static_cast<int>(sections_.size()); }
    TZylTubeSection* GetSection(int i) const { return i >= 0 && i < GetSegCount() ? sections_[i].get() : nullptr; }
    /// Copies all but the end angles.
    void SetSection(int i, const TZylTubeSection& source);
    /// When the first of several goes, the start ring takes the frame and the radius of its end.
    void DeleteSection(int i);
    void Clear();

    // The rings. Positions are limited to the list.

    int RingCount() const { return static_cast<int>(rings_.size()); }
    TZylTubeSegment& GetSegment(int i) { return rings_[LimitToRings(i)].Segment; }
    /// The centre of a ring.
    TZylMathVector GetSegmentPos(int i) const;
    /// Sections that are there already follow a change of the start ring after Rebuild.
    TZylTubeSegment& GetStartSegment() { return GetSegment(0); }
    void SetStartSegment(const TZylTubeSegment& source);

    void Rebuild() { UpdateSections(0, 1); }
    /// Keeps so many rings, the start ring at least, and appends those of the sections from `from` on.
    void UpdateSections(int from, int keep);
    /// Appends the rings of a section.
    void ConstructSection(int i);
    /// Makes another tube start where this one ends, this one's translation included.
    void AddTube(TZylTube& next);

    /// The radius at ring w of the n of a section.
    static double GetRad(double startRadius, double endRadius, int w, int n, TRadChange radChange);

    double PointsToBuild() const override;
    double ListsToBuild() const override { return slices_ > 0 ? PointsToBuild() / (slices_ + 1.0) : 0; }
    /// Copies `Slices` and the sections, but not the start ring.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

    /// The start of every build; the handler may add sections.
    TNotifyEvent OnConstruct;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylTube)
    void InitPoints() override;
    void InitPrimitives() override;

private:
    struct TRing {
        TZylTubeSegment Segment;
        int Section = -1;
        /// On the first ring of a section: where the section starts.
        std::optional<TZylMathVector> Origin;

        TZylMathVector Centre(const TZylMathVector& previous) const {
            return Origin.value_or(previous) + Segment.StartPos().AsMathVector();
        }
    };

    int LimitToRings(int i) const;
    /// The number of rings, the start ring included, that come before those of a section.
    int RingsBefore(int section) const;
    void CheckRoomForRings(int more) const;
    TZylTubeSection& Insert(TZylTubeSection::TShape shape, int index);
    void UpdateChangedSections();
    void AddRingPoints();

    std::vector<std::unique_ptr<TZylTubeSection>> sections_;
    std::deque<TRing> rings_ = std::deque<TRing>(1);
    int slices_ = 10;
};

}  // namespace korvu
