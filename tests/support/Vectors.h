#pragma once

#include <ostream>

#include <gmock/gmock.h>

#include "core/ZylMath.h"

namespace korvu {

inline void PrintTo(const TZylMathVector& v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

MATCHER_P2(IsNear, expected, distance, "") { return ZylMathVectorDist(arg, expected) <= distance; }

/// EXPECT_THAT(v, IsAt({1, 2, 3}))
inline auto IsAt(const TZylMathVector& expected, double distance = 1e-5) { return IsNear(expected, distance); }

}  // namespace korvu
