#pragma once

// Private to objects/: how a point set turns scattered points into a grid.

#include "core/ZylMath.h"

namespace korvu {

/// A rectangle of the XY plane with Columns · Rows nodes, of which the outer ones lie on its sides.
struct THeightGrid {
    TZylMathVector Origin, Extent;
    /// Each at least 1.
    int Columns = 1, Rows = 1;
};

/// Turns scattered points into one point for each node, row by row, in a time that is linear in both.
///
/// The rectangle is cut into as many equal cells as there are nodes. The points of a cell draw its node towards them
/// and give it their mean height. With `interpolate`, an empty cell takes its height from the nearest filled ones to
/// its left, right, top and bottom; otherwise, or when there are none, its height is -1. Points that are not finite
/// are left out.
std::vector<TZylMathVector> Resample(std::span<const TZylMathVector> points, const THeightGrid& grid, bool interpolate);

}  // namespace korvu
