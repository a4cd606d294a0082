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

/// The cells turned by a multiple of 90 degrees, so that one search serves all four sides: lines that run away from
/// the side searched, each a row of places across.
struct TTurnedCells {
    TCell* First;
    int Lines, LineStep;
    int Places, PlaceStep;

    TCell& At(int line, int place) const { return First[line * LineStep + place * PlaceStep]; }
};

/// Lets each empty cell look back along the lines, and gives it the mean height of the nearest filled cells there,
/// weighted by one over their distance. At the distance d, the cell at `place` looks at the places from place - d + 1
/// to place + d on the line d behind it. Together these stretches form a wedge, and the wedges of the four turns
/// form the square rings about the cell, each corner in one of them.
///
/// No cell has to search its wedge:
/// - The wedge of a cell is the two cells at place and place + 1 on the line before, together with the wedges of the
///   cells at place - 1, place and place + 1 on that line, which reach one line further at each distance: at d + 1
///   they cover from place - d to place + d + 1. So the nearest line with a filled cell in the wedge follows from the
///   nearest lines of those three cells. A neighbour beyond a side of the grid is not missed: what its wedge has on
///   the grid lies within the wedge of the cell at that side.
/// - The heights and counts over a stretch of a line are differences of running sums along it.
///
/// Only the cells that hold points are sources, so the four turns do not feed each other.
void GatherFromBehind(const TTurnedCells& cells) {
    struct TRunningSum {
        double Heights = 0;
        int Count = 0;
    };
    const int places = cells.Places;
    // For each line, places + 1 sums: the one at k is that of the places before k.
    std::vector<TRunningSum> sums(static_cast<std::size_t>(cells.Lines) * (places + 1));
    const auto sumsOf = [&](int line) { return &sums[static_cast<std::size_t>(line) * (places + 1)]; };
    // For each place, the nearest line behind it with a filled cell in its wedge, or -1: on this line, and on the
    // line before.
    iArray nearestHere(places, -1), nearestBefore(places);

    for (int line = 1; line < cells.Lines; ++line) {
        TRunningSum* const previous = sumsOf(line - 1);
        for (int place = 0; place < places; ++place) {
            const TCell& cell = cells.At(line - 1, place);
            previous[place + 1] = {previous[place].Heights + cell.Sum.z, previous[place].Count + cell.Count};
        }
        std::swap(nearestHere, nearestBefore);
        for (int place = 0; place < places; ++place) {
            const int placeBefore = std::max(place - 1, 0), placeAfter = std::min(place + 1, places - 1);
            const bool filledJustBehind = previous[placeAfter + 1].Count > previous[place].Count;
            const int nearest =
                filledJustBehind
                    ? line - 1
                    : std::max({nearestBefore[placeBefore], nearestBefore[place], nearestBefore[placeAfter]});
            nearestHere[place] = nearest;
            TCell& cell = cells.At(line, place);
            if (nearest < 0 || cell.Count > 0) continue;

            const int distance = line - nearest;
            const TRunningSum& from = sumsOf(nearest)[std::max(place - distance + 1, 0)];
            const TRunningSum& to = sumsOf(nearest)[std::min(place + distance + 1, places)];
            cell.WeightedHeights += (to.Heights - from.Heights) / (to.Count - from.Count) / distance;
            cell.Weights += 1.0 / distance;
        }
    }
}

/// Each turn searches one side of every cell: its lines run away from that side.
void Interpolate(std::vector<TCell>& cells, int columns, int rows) {
    const TTurnedCells left{
        .First = &cells.front(), .Lines = columns, .LineStep = 1, .Places = rows, .PlaceStep = columns};
    const TTurnedCells right{
        .First = &cells.back(), .Lines = columns, .LineStep = -1, .Places = rows, .PlaceStep = -columns};
    const TTurnedCells below{
        .First = &cells[columns - 1], .Lines = rows, .LineStep = columns, .Places = columns, .PlaceStep = -1};
    const TTurnedCells above{
        .First = &cells[(rows - 1) * columns], .Lines = rows, .LineStep = -columns, .Places = columns, .PlaceStep = 1};
    for (const TTurnedCells& side : {left, right, below, above}) GatherFromBehind(side);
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
