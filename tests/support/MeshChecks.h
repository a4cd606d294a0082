#pragma once

// What must be true of a mesh, worked out from its positions alone and without the library's own algorithms.

#include <gtest/gtest.h>

#include "objects/ZylPrimitiveObj.h"

namespace korvu {

using TTriangle = std::array<TZylMathVector, 3>;

/// The faces of the enabled lists as OpenGL draws them, with their winding.
std::vector<TTriangle> Triangles(const TZylPrimitiveObj& mesh);
double SurfaceArea(const TZylPrimitiveObj& mesh);
/// Of a closed mesh; negative when the faces wind inwards.
double EnclosedVolume(const TZylPrimitiveObj& mesh);

/// There are faces, and every edge is used as often in one direction as in the other. Corners within 1e-5 count as
/// one.
testing::AssertionResult IsClosed(const TZylPrimitiveObj& mesh);
/// Every face with an area winds counter-clockwise seen from where the sum of its points' normals points.
testing::AssertionResult NormalsFollowWinding(const TZylPrimitiveObj& mesh);
/// Closed, wound outwards, and of that volume, give or take the fraction `slack` of it.
testing::AssertionResult IsSolid(const TZylPrimitiveObj& mesh, double volume, double slack = 1e-6);

/// The indices of a list; none when there is no such list.
iArray IndicesOf(const TZylPrimitiveObj& mesh, int listIndex);

}  // namespace korvu
