#pragma once

// Filled shapes in the plane, with x to the right and y up. A point belongs to a shape when its contours wind
// about it, so they may cross, overlap and run either way. No OpenGL context is needed.

#include <array>
#include <vector>

namespace korvu {

using TPlanePoints = std::vector<std::array<float, 2>>;
using TContours = std::vector<TPlanePoints>;

/// The loops between the shape and the rest of the plane, with the shape on their left.
TContours BoundaryOf(const TContours& shape);

/// Triangles that cover the shape once, three counter-clockwise vertices each.
TPlanePoints TrianglesOf(const TContours& shape);

}  // namespace korvu
