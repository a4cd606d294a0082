#pragma once

// The structure of a DXF file: groups, each a line with a code and a line with a value.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ZylMath.h"

namespace korvu {

/// The groups that the importer reads. A code means different things in different entities.
enum TDxfGroupCode {
    gcEntity = 0,
    gcName = 2,
    gcLayer = 8,
    gcVariable = 9,
    /// Of a point's x. Its y and z are 10 and 20 further on, an entity's next point 1.
    gcPoint = 10,
    gcElevation = 30,
    gcRadius = 40,
    gcScaleX = 41,
    gcScaleY = 42,
    gcScaleZ = 43,
    gcAngle = 50,
    gcEndAngle = 51,
    gcColor = 62,
    gcFlags = 70,
    /// The first of a face record's four.
    gcFaceIndex = 71,
    gcExtrusion = 210,
};

struct TDxfGroup {
    int Code = 0;
    std::string_view Value;
};

/// The groups of a text, which ends at its first zero byte and must outlive them. A line that should hold a code and
/// does not is passed over, and reported with the number of lines taken so far.
std::vector<TDxfGroup> ParseStructure(std::string_view text, const std::function<void(std::size_t)>& onInvalidLine);

/// A point with the number of its coordinates that were given; the others are 0.
struct TDxfPoint {
    TZylMathVector Value;
    int Found = 0;
};

/// A run of groups of which the first names it: a section, a block, an entity or a header variable.
class TDxfRange {
public:
    TDxfRange() = default;
    explicit TDxfRange(std::span<const TDxfGroup> groups) : groups_(groups) {}

    /// Each is empty when the file has no such thing.
    static TDxfRange Section(std::span<const TDxfGroup> file, std::string_view name);
    static TDxfRange Variable(std::span<const TDxfGroup> file, std::string_view name);

    /// The first group, by which a range can be told from all others. The range must not be empty.
    const TDxfGroup& Head() const { return groups_.front(); }
    std::string_view Name() const { return Head().Value; }

    /// The blocks of a section.
    std::vector<TDxfRange> Blocks() const;
    /// The entities of a section or a block. A POLYLINE reaches to its SEQEND, or else to the end of this range.
    std::vector<TDxfRange> Entities() const;
    /// The groups before the first entity inside.
    TDxfRange Own() const;

    /// The value of the first group with the code, or the default when it is missing or empty. A number that is
    /// none, or is not finite, raises EConvertError.
    std::string_view GetValue(int code) const;
    int GetValue(int code, int byDefault) const;
    double GetValue(int code, double byDefault) const;
    /// `code` is that of the point's x.
    TDxfPoint Findxyz(int code) const;

private:
    const TDxfGroup* findnr(int code) const;
    /// These give the position from `start` on of the next group that starts an entity, or one of that name; the
    /// size when there is none.
    std::size_t FindEntity(std::size_t start) const;
    std::size_t FindEntity(std::size_t start, std::string_view name) const;
    TDxfRange Part(std::size_t start, std::size_t end) const { return TDxfRange(groups_.subspan(start, end - start)); }

    std::span<const TDxfGroup> groups_;
};

}  // namespace korvu
