#pragma once

// Private to exchange/: which insertions of a DXF file can be made, and where they put their block.

#include <unordered_map>

#include "core/ZylClass.h"
#include "exchange/ZylDxfGroups.h"
#include "host/Limits.h"

namespace korvu {

/// The angles in degrees, in the order roXYZ, that turn the world's axes onto those of an extrusion direction by the
/// format's arbitrary axis rule. The zero vector stands for Z.
TZylMathVector ExtrusionRotation(const TZylMathVector& extrusion);

/// What an INSERT says about its block's place.
struct TDxfPlacement {
    /// The block's own origin.
    TZylMathVector Base;
    TZylMathVector Scale{1, 1, 1};
    /// In degrees about the extrusion direction.
    double Angle = 0;
    /// In the coordinate system of the extrusion direction.
    TZylMathVector Point;
    /// Of any length; the zero vector stands for Z.
    TZylMathVector Extrusion;

    void ApplyTo(TZylTransformation& transformation) const;
};

/// The blocks of a file, and the insertions that must be left out so that it makes a tree of a sane size. A few
/// lines of blocks that each insert the one before twice would otherwise take years to draw, or just to count.
class TDxfBlocks {
public:
    /// For the drawing, and again for all blocks together. A mesh and an insertion are one item each.
    static constexpr std::int64_t kMostItems = 10'000'000 / kLimitDivisor;
    /// Likewise for the points of these meshes, roughly counted: one item can be a mesh of any size.
    static constexpr std::int64_t kMostPoints = 10 * kMostItems;
    /// Of insertions within insertions. A scene document can still hold that.
    static constexpr int kMostLevels = 200;

    enum class TVerdict { Accepted, Recursive, TooLarge, TooManyPoints, TooDeep };

    /// Takes time in proportion to the two sections.
    TDxfBlocks(const TDxfRange& blocksSection, const TDxfRange& entitiesSection);

    /// In file order.
    const std::vector<TDxfRange>& Blocks() const { return blocks_; }
    /// The position of the block that an INSERT names, the last one of that name; -1 when there is none.
    int BlockOf(const TDxfRange& insert) const;
    TVerdict Verdict(const TDxfRange& insert) const;

private:
    struct TSize;
    struct TExpansion;

    void Expand(int block, std::vector<TExpansion>& expansions, TSize& room);
    void Judge(const TDxfRange& insert, const TExpansion& block, TExpansion& holder, TSize& room);

    std::vector<TDxfRange> blocks_;
    std::unordered_map<std::string_view, int> positions_;
    std::unordered_map<const TDxfGroup*, TVerdict> refusals_;
};

}  // namespace korvu
