#include "core/ZylMath.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace korvu {
namespace {

/// atan2 in degrees that names the two directions along the y axis itself.
double Bearing(double y, double x, double up, double down) {
    if (x != 0) return Degrees(std::atan2(y, x));
    return y > 0 ? up : y < 0 ? down : 0;
}

}  // namespace

double ArcCosDegrees(double cosine) { return Degrees(std::acos(std::clamp(cosine, -1.0, 1.0))); }

double ZylMathNormalVector(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c, bool normalize,
                           TZylMathVector& normal) {
    constexpr double kDegenerate = 1e-10;
    const TZylMathVector cross = ZylMathCrossProduct(a - b, b - c);
    const double length = ZylMathVectorLength(cross);
    if (length <= kDegenerate) {
        normal = ZEROVEC;
        return 0;
    }
    normal = normalize ? cross / length : cross;
    return length;
}

TZylMathVector4d ZylMathPlaneFromPoints(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c) {
    TZylMathVector normal;
    ZylMathNormalVector(a, b, c, true, normal);
    return ToVec4D(normal, ZylMathDotProduct(normal, a));
}

TZylMathVector ZylMathAxisToAngles(const TZylMathVector& xAxis, const TZylMathVector& zAxis, bool flag) {
    const double heading = Bearing(-zAxis.x, zAxis.z, 90, 270);
    const double pitch = Bearing(zAxis.y, std::hypot(zAxis.x, zAxis.z), 90, 270);

    // Without roll the x axis would be level.
    const TZylMathVector level{std::cos(Radians(heading)), 0, std::sin(Radians(heading))};
    const double turn = ArcCosDegrees(ZylMathDotProduct(level, xAxis));
    const double roll = ZylMathDotProduct(level, ZylMathCrossProduct(zAxis, xAxis)) >= 0 ? turn : -turn;

    const TZylMathVector angles{pitch, heading, roll};
    return flag ? angles : -angles;
}

TZylMathVector ZylMathRotateVec(const TZylMathVector& v, const TZylMathVector& axis, double angle) {
    const TZylMathVector along = axis * ZylMathDotProduct(v, axis);
    const TZylMathVector across = v - along;
    return std::cos(Radians(angle)) * across + std::sin(Radians(angle)) * ZylMathCrossProduct(axis, across) + along;
}

int ZylMathIntLog2(int n) { return n > 0 ? static_cast<int>(std::bit_width(static_cast<unsigned>(n))) - 1 : 0; }

void QuickSort(std::span<const int> values, std::span<int> index, int left, int right) {
    if (left >= right) return;
    std::sort(index.begin() + left, index.begin() + right + 1, [=](int a, int b) { return values[a] < values[b]; });
}

void SortIndirect(std::span<const int> values, iArray& index) {
    index.resize(values.size());
    std::iota(index.begin(), index.end(), 0);
    QuickSort(values, index, 0, static_cast<int>(index.size()) - 1);
}

}  // namespace korvu
