#pragma once

// Private to objects/: how a point set joins scattered points into triangles.

#include <span>

#include "core/ZylMath.h"

namespace korvu {

/// Triangulates points by their x and y, in n log n steps, and returns three point numbers for each triangle.
///
/// The triangles are those that come off when the hull is peeled, always at the point farthest from the centroid.
/// They run counter-clockwise, all have an area, cover the convex hull exactly and meet edge to edge. Of points at
/// the same place the first is used; points that are not finite are left out, and collinear ones give no triangle.
iArray Triangulate(std::span<const TZylMathVector> points);

}  // namespace korvu
