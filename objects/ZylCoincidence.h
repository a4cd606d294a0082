#pragma once

// The search for points that lie in one place. A point with a NaN or an infinity in it coincides with none.

#include <cstdint>
#include <span>
#include <vector>

#include "core/ZylDefs.h"
#include "core/ZylMath.h"

namespace korvu {

/// Do the two differ by less than `tolerance` on every axis?
inline bool Coincide(const TZylMathVector& a, const TZylMathVector& b) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance && std::abs(a.z - b.z) < tolerance;
}

/// Groups the `candidates`, which are ascending numbers of `positions`, and sets each one's entry of `masters` to
/// the lowest number in its group; other entries stay. Two points that coincide are always in one group, so a
/// group may reach further than `tolerance`. The time is close to linear in the number of candidates, however many
/// of them share a place.
void FindMasters(std::span<const TZylMathVector> positions, std::span<const int> candidates, std::span<int> masters);

/// Numbered points that are found by position, for a search that goes on while points are added. It takes constant
/// time as long as few of them coincide: look a point up first, and add it only when nothing was found.
class TPointFinder {
public:
    /// `expected` points fit in without growing.
    explicit TPointFinder(int expected = 0);

    /// `number` is not negative.
    void Add(const TZylMathVector& position, int number);
    /// The highest number among the points that coincide with `position`; -1 when there is none.
    int Find(const TZylMathVector& position) const;
    /// The numbers of all points that are closer than `reach`, a few times `tolerance`, on every axis.
    iArray FindAll(const TZylMathVector& position, double reach) const;
    /// Says that this position will soon be looked up. In a large mesh a search mostly waits for memory.
    void Prefetch(const TZylMathVector& position) const;

private:
    struct TEntry {
        TZylMathVector Position;
        int Number;
        int Next;
    };
    /// The chain of the entries in one cube of space.
    struct TCell {
        std::uint32_t Hash = 0;
        int First = -1;
    };

    std::size_t SlotOf(std::uint32_t hash) const;
    void Grow();
    template <class Visitor>
    void VisitNear(const TZylMathVector& position, double reach, Visitor visit) const;

    std::vector<TEntry> entries_;
    /// Open addressing; the size is a power of two, and at least half of the slots are free.
    std::vector<TCell> cells_;
};

}  // namespace korvu
