#pragma once

// Private to exchange/: the structure of a DXF file. It is made of groups, each a line with a code and a line with a
// value.

#include <algorithm>
#include <cstdint>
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

/// A large drawing has millions of these, so they are kept small.
struct TDxfGroup {
    std::int32_t Code;
    /// Where in the text the value begins.
    std::uint32_t Start;
};

/// The longest text of which groups can be made.
inline constexpr std::size_t kLongestDxfText = UINT32_MAX;

/// The groups of a text, which ends at its first zero byte.
struct TDxfStructure {
    std::vector<TDxfGroup> Groups;
    /// The text ends in the middle of the last value's line.
    bool LastValueCut = false;
};

/// Makes the groups of a text, no longer than kLongestDxfText, in place: the end of each value's line becomes a
/// zero byte. A line that should hold a code and does not is passed over, and reported with the number of lines
/// taken so far.
TDxfStructure ParseStructure(std::string& text, const std::function<void(std::size_t)>& onInvalidLine);
/// The code of a line, or nothing: digits among blanks, or blanks alone for 0.
std::optional<int> GroupCode(std::string_view line);

/// False for bytes that no drawing in text form begins with: a binary file, or one whose first line holds no code.
bool IsDxfText(std::string_view text);
/// False when the groups end before the one that ends a drawing. A value that the end cuts into is then left out.
bool EndsWhole(std::string_view text, TDxfStructure& structure);

/// A run of groups of which the first names it: a section, a block, an entity or a header variable. The text and
/// the groups must outlive it.
class TDxfRange {
public:
    /// A whole file, of which ParseStructure has made the groups.
    TDxfRange(std::string_view text, std::span<const TDxfGroup> groups) : text_(text), groups_(groups) {}

    /// The groups from `start` on and before `end`, which are cut to the size.
    TDxfRange Part(std::size_t start, std::size_t end) const {
        end = std::min(end, groups_.size());
        return {text_, groups_.subspan(std::min(start, end), end - std::min(start, end))};
    }
    std::size_t Size() const { return groups_.size(); }
    /// Where the range begins among the groups of `whole`, of which it is a part.
    std::size_t StartIn(const TDxfRange& whole) const { return groups_.data() - whole.groups_.data(); }
    std::string_view ValueOf(const TDxfGroup& group) const;

    /// Each is empty when the file has no such thing.
    TDxfRange Section(std::string_view name) const;
    TDxfRange Variable(std::string_view name) const;

    /// The first group, by which a range can be told from all others. The range must not be empty.
    const TDxfGroup& Head() const { return groups_.front(); }
    std::string_view Name() const { return ValueOf(Head()); }

    /// The blocks of a section.
    std::vector<TDxfRange> Blocks() const;
    /// Visits the entities of a section or a block, or the vertices of a POLYLINE. That reaches to its SEQEND, or
    /// else to the end of its section or block.
    void ForEachEntity(const std::function<void(const TDxfRange&)>& visit) const;
    /// The groups before the first entity inside.
    TDxfRange Own() const;

    /// The value of the first group with the code, or the default when it is missing or empty. A number that is
    /// none, or is not finite, raises EConvertError, which names the line.
    std::string_view GetValue(int code) const;
    int GetValue(int code, int byDefault) const;
    double GetValue(int code, double byDefault) const;

    /// These give the position from `start` on of the next group with that code, or that code and value; the size
    /// when there is none. A negative code takes any.
    std::size_t findnr(int code, std::size_t start) const;
    std::size_t FindnrbyValue(std::string_view value, int code, std::size_t start) const;
    /// The number at `position`, or the default when it is past the end or empty. One that is none, or is not
    /// finite, raises EConvertError, which names the line.
    double NumberOf(std::size_t position, double byDefault) const;
    int IntegerOf(std::size_t position, int byDefault) const;

private:
    template <class Convert>
    auto Converted(std::size_t position, Convert convert) const;
    /// Counted from 1.
    std::size_t LineOf(const TDxfGroup& group) const;

    std::string_view text_;
    std::span<const TDxfGroup> groups_;
};

}  // namespace korvu
