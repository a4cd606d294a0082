#pragma once

// Vectors in double precision. Angles are in degrees. Nothing here raises: degenerate input gives the stated value.

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace korvu {

/// A point or a direction.
struct TZylMathVector {
    double x = 0, y = 0, z = 0;

    bool operator==(const TZylMathVector&) const = default;
};

/// A homogeneous vector, or a plane with the normal (x, y, z) and the offset w.
struct TZylMathVector4d {
    double x = 0, y = 0, z = 0, w = 0;

    bool operator==(const TZylMathVector4d&) const = default;
};

inline constexpr TZylMathVector ZEROVEC{};

/// For doing the same to each coordinate: `v.*axis`.
inline constexpr double TZylMathVector::*kAxes[] = {&TZylMathVector::x, &TZylMathVector::y, &TZylMathVector::z};

using iArray = std::vector<int>;

constexpr double Radians(double degrees) { return degrees * (std::numbers::pi / 180); }
constexpr double Degrees(double radians) { return radians * (180 / std::numbers::pi); }

/// In degrees. A cosine that rounding has pushed past 1 or -1 counts as that limit.
double ArcCosDegrees(double cosine);

constexpr TZylMathVector ToVec(double x, double y, double z) { return {x, y, z}; }
constexpr TZylMathVector ToVec(const TZylMathVector4d& v) { return {v.x, v.y, v.z}; }
constexpr TZylMathVector4d ToVec4D(double x, double y, double z, double w) { return {x, y, z, w}; }
constexpr TZylMathVector4d ToVec4D(const TZylMathVector& v, double w) { return {v.x, v.y, v.z, w}; }

constexpr TZylMathVector ZylMathVectorAddition(const TZylMathVector& a, const TZylMathVector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr TZylMathVector ZylMathScalarProduct(const TZylMathVector& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

constexpr TZylMathVector operator-(const TZylMathVector& v) { return {-v.x, -v.y, -v.z}; }
constexpr TZylMathVector operator+(const TZylMathVector& a, const TZylMathVector& b) {
    return ZylMathVectorAddition(a, b);
}
constexpr TZylMathVector operator-(const TZylMathVector& a, const TZylMathVector& b) { return a + -b; }
constexpr TZylMathVector operator*(const TZylMathVector& v, double s) { return ZylMathScalarProduct(v, s); }
constexpr TZylMathVector operator*(double s, const TZylMathVector& v) { return v * s; }
constexpr TZylMathVector operator/(const TZylMathVector& v, double s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr TZylMathVector& operator+=(TZylMathVector& a, const TZylMathVector& b) { return a = a + b; }

constexpr TZylMathVector ZylMathCrossProduct(const TZylMathVector& a, const TZylMathVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr double ZylMathDotProduct(const TZylMathVector& a, const TZylMathVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline double ZylMathVectorLength(const TZylMathVector& v) { return std::sqrt(ZylMathDotProduct(v, v)); }
inline double ZylMathVectorDist(const TZylMathVector& a, const TZylMathVector& b) { return ZylMathVectorLength(a - b); }

inline bool IsFinite(const TZylMathVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The point halfway between.
constexpr TZylMathVector ZylMathVectorInterpolate(const TZylMathVector& a, const TZylMathVector& b) {
    return (a + b) / 2;
}

/// Scales to length 1; the zero vector stays as it is.
inline void ZylMathNormalize(TZylMathVector& v) {
    if (const double length = ZylMathVectorLength(v); length > 0) v = v / length;
}
inline TZylMathVector Normalized(TZylMathVector v) {
    ZylMathNormalize(v);
    return v;
}

/// The normal of a counter-clockwise triangle. Returns its length before normalising, which is twice the area.
/// A length of 1e-10 or less gives the zero vector and 0.
double ZylMathNormalVector(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c, bool normalize,
                           TZylMathVector& normal);

/// The plane of the points P with normal · P = w; all zero for collinear points.
TZylMathVector4d ZylMathPlaneFromPoints(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c);

/// The angles about X, Y and Z that turn a frame with these unit axes back onto the world's; negated, and so the
/// frame's own rotation in the order Y, X, Z, when `flag` is false.
TZylMathVector ZylMathAxisToAngles(const TZylMathVector& xAxis, const TZylMathVector& zAxis, bool flag);

/// Turns `v` about a unit axis, counter-clockwise when the axis points at the viewer.
TZylMathVector ZylMathRotateVec(const TZylMathVector& v, const TZylMathVector& axis, double angle);

/// Rounded down; 0 for n <= 0.
int ZylMathIntLog2(int n);

/// Sorts index[left..right] so that values[index[i]] ascend, in n log n steps. Equal keys come in any order.
void QuickSort(std::span<const int> values, std::span<int> index, int left, int right);
/// Makes `index` the positions of the values in ascending order of value.
void SortIndirect(std::span<const int> values, iArray& index);

}  // namespace korvu
