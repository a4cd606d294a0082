#include "objects/ZylCoincidence.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <random>

#include "objects/ZylBuckets.h"

namespace korvu {
namespace {

/// Cells are some eight tolerances wide, so that most searches stay in one. They are shifted off the round numbers,
/// where the points of real models gather.
constexpr double kCellsPerUnit = 128;
constexpr double kCellShift = 0.43;
/// From here on neighbouring doubles are further apart than any search reaches.
constexpr double kHuge = 0x1p46;

std::int64_t CellOf(double coordinate) {
    if (std::abs(coordinate) >= kHuge) return std::bit_cast<std::int64_t>(coordinate);
    const double scaled = coordinate * kCellsPerUnit + kCellShift;
    const auto truncated = static_cast<std::int64_t>(scaled);
    return truncated - (static_cast<double>(truncated) > scaled);
}

/// The seed keeps a crafted file from filling one chain. It has no bearing on what is found.
std::uint32_t HashOf(std::int64_t x, std::int64_t y, std::int64_t z) {
    static const std::uint64_t seed = std::random_device()();
    std::uint64_t hash = seed;
    for (const std::int64_t cell : {x, y, z}) {
        hash = (hash ^ static_cast<std::uint64_t>(cell)) * 0x9E3779B97F4A7C15;
        hash ^= hash >> 32;
    }
    return static_cast<std::uint32_t>(hash);
}

/// Calls `visit` with the hash of each cell that comes within `reach` of a position.
template <class Visitor>
void VisitCells(const TZylMathVector& position, double reach, Visitor visit) {
    if (!IsFinite(position)) return;
    const auto cellsAround = [reach](double coordinate) {
        const double margin = std::abs(coordinate) + reach < kHuge ? reach : 0;
        return std::pair(CellOf(coordinate - margin), CellOf(coordinate + margin));
    };
    const auto xs = cellsAround(position.x), ys = cellsAround(position.y), zs = cellsAround(position.z);
    for (std::int64_t x = xs.first; x <= xs.second; ++x)
        for (std::int64_t y = ys.first; y <= ys.second; ++y)
            for (std::int64_t z = zs.first; z <= zs.second; ++z) visit(HashOf(x, y, z));
}

/// Some of the points, by number.
struct TCloud {
    TCloud(std::span<const TZylMathVector> positions, std::span<int> members)
        : Positions(positions), Members(members), Low(positions[members[0]]), High(Low) {
        for (const int member : members) {
            for (const auto axis : kAxes) {
                Low.*axis = std::min(Low.*axis, positions[member].*axis);
                High.*axis = std::max(High.*axis, positions[member].*axis);
            }
        }
    }

    double TZylMathVector::*LongestAxis() const {
        return std::ranges::max(kAxes, {}, [this](auto axis) { return High.*axis - Low.*axis; });
    }
    double Length() const { return (High - Low).*LongestAxis(); }

    std::span<const TZylMathVector> Positions;
    std::span<int> Members;
    TZylMathVector Low, High;
};

/// Does any point of one cloud coincide with any of the other? The longer is halved until the boxes tell.
bool Touch(const TCloud& a, const TCloud& b) {
    for (const auto axis : kAxes)
        if (a.Low.*axis - b.High.*axis >= tolerance || b.Low.*axis - a.High.*axis >= tolerance) return false;
    if (Coincide(a.Low, b.High) && Coincide(a.High, b.Low)) return true;
    if (a.Length() < b.Length()) return Touch(b, a);

    const std::size_t half = a.Members.size() / 2;
    std::ranges::nth_element(a.Members, a.Members.begin() + half, {},
                             [&, axis = a.LongestAxis()](int member) { return a.Positions[member].*axis; });
    return Touch({a.Positions, a.Members.first(half)}, b) || Touch({a.Positions, a.Members.subspan(half)}, b);
}

/// Sorts points into clumps, each around a founder with which all its members coincide. Founders keep their
/// distance, so they are quick to search; and only a clump that is more than one spot can touch another.
class TClumps {
public:
    /// Points are mostly put up for this search because they have a twin, so half as many founders are expected.
    TClumps(std::span<const TZylMathVector> positions, std::span<const int> candidates)
        : positions_(positions), candidates_(candidates), finder_(static_cast<int>(candidates.size() / 2)) {
        clumpOf_.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i + kLookAhead < candidates.size()) finder_.Prefetch(positions[candidates[i + kLookAhead]]);
            clumpOf_.push_back(Enter(candidates[i]));
        }
        parents_.resize(founders_.size());
        std::iota(parents_.begin(), parents_.end(), 0);
        if (!loose_.empty()) JoinTouching();
    }

    int MasterOf(std::size_t candidate) { return founders_[Root(clumpOf_[candidate])]; }

private:
    static constexpr std::size_t kLookAhead = 16;

    int Enter(int point) {
        const TZylMathVector& position = positions_[point];
        if (const int clump = finder_.Find(position); clump >= 0) {
            if (position != positions_[founders_[clump]]) loose_.push_back(clump);
            return clump;
        }
        const int clump = static_cast<int>(founders_.size());
        finder_.Add(position, clump);
        founders_.push_back(point);
        return clump;
    }

    void JoinTouching() {
        const int count = static_cast<int>(founders_.size());
        TBuckets members(count, static_cast<int>(clumpOf_.size()), [this](int i) { return clumpOf_[i]; });
        for (int clump = 0; clump < count; ++clump)
            for (int& member : members[clump]) member = candidates_[member];

        std::ranges::sort(loose_);
        loose_.erase(std::unique(loose_.begin(), loose_.end()), loose_.end());
        for (const int clump : loose_) {
            const TCloud cloud(positions_, members[clump]);
            // From founder to member to member to founder, with a little to spare for rounding.
            for (const int other : finder_.FindAll(positions_[founders_[clump]], 3.01 * tolerance)) {
                const int a = Root(clump), b = Root(other);
                if (a != b && Touch(cloud, {positions_, members[other]})) parents_[std::max(a, b)] = std::min(a, b);
            }
        }
    }

    int Root(int clump) {
        while (parents_[clump] != clump) clump = parents_[clump] = parents_[parents_[clump]];
        return clump;
    }

    std::span<const TZylMathVector> positions_;
    std::span<const int> candidates_;
    TPointFinder finder_;
    iArray clumpOf_;
    iArray founders_;
    iArray parents_;
    iArray loose_;
};

}  // namespace

void FindMasters(std::span<const TZylMathVector> positions, std::span<const int> candidates, std::span<int> masters) {
    TClumps clumps(positions, candidates);
    for (std::size_t i = 0; i < candidates.size(); ++i) masters[candidates[i]] = clumps.MasterOf(i);
}

TPointFinder::TPointFinder(int expected) : cells_(std::bit_ceil(2 * static_cast<std::size_t>(std::max(expected, 4)))) {
    entries_.reserve(cells_.size() / 2);
}

std::size_t TPointFinder::SlotOf(std::uint32_t hash) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t slot = hash & mask;
    while (cells_[slot].First >= 0 && cells_[slot].Hash != hash) slot = (slot + 1) & mask;
    return slot;
}

void TPointFinder::Grow() {
    std::vector<TCell> old(2 * cells_.size());
    old.swap(cells_);
    for (const TCell& cell : old)
        if (cell.First >= 0) cells_[SlotOf(cell.Hash)] = cell;
}

void TPointFinder::Add(const TZylMathVector& position, int number) {
    if (!IsFinite(position)) return;
    if (2 * entries_.size() == cells_.size()) Grow();
    const std::uint32_t hash = HashOf(CellOf(position.x), CellOf(position.y), CellOf(position.z));
    TCell& cell = cells_[SlotOf(hash)];
    entries_.push_back({position, number, cell.First});
    cell = {hash, static_cast<int>(entries_.size()) - 1};
}

template <class Visitor>
void TPointFinder::VisitNear(const TZylMathVector& position, double reach, Visitor visit) const {
    VisitCells(position, reach, [&](std::uint32_t hash) {
        for (int i = cells_[SlotOf(hash)].First; i >= 0; i = entries_[i].Next) {
            const TZylMathVector d = entries_[i].Position - position;
            if (std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) < reach) visit(entries_[i].Number);
        }
    });
}

void TPointFinder::Prefetch(const TZylMathVector& position) const {
    VisitCells(position, tolerance, [this](std::uint32_t hash) {
        __builtin_prefetch(&cells_[hash & (cells_.size() - 1)]);
        std::atomic_signal_fence(std::memory_order_seq_cst);  // or GCC drops the call as having no effect
    });
}

int TPointFinder::Find(const TZylMathVector& position) const {
    int highest = -1;
    VisitNear(position, tolerance, [&](int number) { highest = std::max(highest, number); });
    return highest;
}

iArray TPointFinder::FindAll(const TZylMathVector& position, double reach) const {
    iArray found;
    VisitNear(position, reach, [&](int number) { found.push_back(number); });
    return found;
}

}  // namespace korvu
