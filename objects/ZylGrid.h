#pragma once

// Private to objects/: walking the points of a grid of quads, which is what most shapes are.

#include <numbers>

namespace korvu {

/// Line number `Index` of the lines 0 to `Last` that cross a grid in one direction.
struct TGridStep {
    int Index;
    int Last;

    /// From 0 to 1. A single line is at 0.
    double Fraction() const { return Last > 0 ? static_cast<double>(Index) / Last : 0; }
    /// In radians, for a grid that goes once round; `ahead` lines further on.
    double Angle(int ahead = 0) const { return 2 * std::numbers::pi * (Index + ahead) / Last; }
    bool AtEdge() const { return Index == 0 || Index == Last; }
};

/// Calls `visit(outerStep, innerStep)` for each point of a grid of so many quads; the inner step runs fastest.
template <class Visitor>
void ForEachGridPoint(int outer, int inner, Visitor visit) {
    for (int i = 0; i <= outer; ++i)
        for (int j = 0; j <= inner; ++j) visit(TGridStep{i, outer}, TGridStep{j, inner});
}

}  // namespace korvu
