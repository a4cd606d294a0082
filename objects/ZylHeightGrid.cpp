#include "objects/ZylHeightGrid.h"

#include <algorithm>

#include "host/Types.h"
#include "objects/ZylGrid.h"

namespace korvu {
namespace {

constexpr double kUnknownHeight = -1;

struct TCell {
    TZylMathVector Sum;
    int Count = 0;
    /// For an empty cell: the heights found around it, each weighted by one over its distance, and the weights.
    double WeightedHeights = 0, Weights = 0;
};

int CellOf(double coordinate, double origin, double extent, int count) {
    return std::clamp(Round(count * (coordinate - origin) / extent - 0.5), 0, count - 1);
}

/// The cells, turned by a multiple of 90 degrees.
struct TTurnedCells {
    TCell* First;
    int Lines, LineStep;
    int Places, PlaceStep;

    TCell& At(int line, int place) const { return First[line * LineStep + place * PlaceStep]; }
};

/// Lets each empty cell look back along the lines, into a wedge that takes in the places from d - 1 before its own to
/// d after it at the distance d, and take the mean height of the nearest filled cells there. The four turns of this
/// wedge cover the plane.
///
/// No cell has to search: its wedge is two cells of the line before together with the wedges of three, and the sums
/// over a stretch of a line are differences of running sums.
void GatherFromBehind(const TTurnedCells& cells) {
    struct TRunningSum {
        double Heights = 0;
        int Count = 0;
    };
    const int places = cells.Places;
    std::vector<TRunningSum> sums(static_cast<std::size_t>(cells.Lines) * (places + 1));
    iArray nearestLine(places, -1), nearestBefore(places);

    for (int line = 1; line < cells.Lines; ++line) {
        TRunningSum* const previous = &sums[(line - 1) * (places + 1)];
        for (int place = 0; place < places; ++place) {
            const TCell& cell = cells.At(line - 1, place);
            previous[place + 1] = {previous[place].Heights + cell.Sum.z, previous[place].Count + cell.Count};
        }
        std::swap(nearestLine, nearestBefore);
        for (int place = 0; place < places; ++place) {
            const int before = std::max(place - 1, 0), after = std::min(place + 1, places - 1);
            const int found = previous[after + 1].Count > previous[place].Count
                                  ? line - 1
                                  : std::max({nearestBefore[before], nearestBefore[place], nearestBefore[after]});
            nearestLine[place] = found;
            TCell& cell = cells.At(line, place);
            if (found < 0 || cell.Count > 0) continue;

            const int distance = line - found;
            const TRunningSum& from = sums[found * (places + 1) + std::max(place - distance + 1, 0)];
            const TRunningSum& to = sums[found * (places + 1) + std::min(place + distance + 1, places)];
            cell.WeightedHeights += (to.Heights - from.Heights) / (to.Count - from.Count) / distance;
            cell.Weights += 1.0 / distance;
        }
    }
}

void Interpolate(std::vector<TCell>& cells, int columns, int rows) {
    GatherFromBehind({&cells.front(), columns, 1, rows, columns});
    GatherFromBehind({&cells.back(), columns, -1, rows, -columns});
    GatherFromBehind({&cells[columns - 1], rows, columns, columns, -1});
    GatherFromBehind({&cells[(rows - 1) * columns], rows, -columns, columns, 1});
}

TZylMathVector NodeOf(const TCell& cell, double x, double y) {
    if (cell.Count == 0) return {x, y, cell.Weights > 0 ? cell.WeightedHeights / cell.Weights : kUnknownHeight};
    return {(x + cell.Sum.x) / (cell.Count + 1), (y + cell.Sum.y) / (cell.Count + 1), cell.Sum.z / cell.Count};
}

}  // namespace

std::vector<TZylMathVector> Resample(std::span<const TZylMathVector> points, const THeightGrid& grid,
                                     bool interpolate) {
    const auto& [origin, extent, columns, rows] = grid;
    std::vector<TCell> cells(static_cast<std::size_t>(columns) * rows);
    for (const TZylMathVector& point : points) {
        if (!IsFinite(point)) continue;
        const int column = CellOf(point.x, origin.x, extent.x, columns);
        TCell& cell = cells[CellOf(point.y, origin.y, extent.y, rows) * columns + column];
        cell.Sum += point;
        ++cell.Count;
    }
    if (interpolate) Interpolate(cells, columns, rows);

    std::vector<TZylMathVector> nodes;
    nodes.reserve(cells.size());
    ForEachGridPoint(rows - 1, columns - 1, [&](TGridStep row, TGridStep column) {
        nodes.push_back(NodeOf(cells[nodes.size()], grid.Origin.x + column.Fraction() * grid.Extent.x,
                               grid.Origin.y + row.Fraction() * grid.Extent.y));
    });
    return nodes;
}

}  // namespace korvu
