#include <algorithm>

#include "core/ZylClass.h"
#include "core/ZylGL.h"
#include "host/Published.h"

namespace korvu {
namespace {

using TValues = TZylMatrix::TValues;

constexpr TValues kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr int At(int row, int column) { return 4 * column + row; }
constexpr bool InRange(int row, int column) { return row >= 0 && row < 4 && column >= 0 && column < 4; }

TValues Product(const TValues& a, const TValues& b) {
    TValues product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) product[At(row, column)] += a[At(row, k)] * b[At(k, column)];
    return product;
}

/// Gauss-Jordan elimination on the rows of m with those of the identity beside them, which turns [m | I] into
/// [I | m⁻¹]. For each column it takes, of the rows not reduced yet, the one with the largest value there as the
/// pivot row, which keeps the rounding small. Only a column that has become all zeros there, or NaN, stops it: a
/// matrix of tiny values, such as that of a node scaled by 1e-11, has an inverse.
std::optional<TValues> Inverse(const TValues& m) {
    std::array<std::array<double, 8>, 4> rows{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            rows[row][column] = m[At(row, column)];
            rows[row][4 + column] = kIdentity[At(row, column)];
        }

    for (int j = 0; j < 4; ++j) {
        int best = j;
        for (int row = j + 1; row < 4; ++row)
            if (std::abs(rows[row][j]) > std::abs(rows[best][j])) best = row;
        const double pivot = rows[best][j];
        if (!(std::abs(pivot) > 0)) return std::nullopt;

        std::swap(rows[j], rows[best]);
        for (double& value : rows[j]) value /= pivot;
        for (int row = 0; row < 4; ++row) {
            if (row == j) continue;
            const double factor = rows[row][j];
            for (int column = 0; column < 8; ++column) rows[row][column] -= factor * rows[j][column];
        }
    }

    TValues inverse{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) inverse[At(row, column)] = rows[row][4 + column];
    return inverse;
}

TZylMathVector4d Apply(const TValues& m, const TZylMathVector4d& v) {
    const auto row = [&](int r) {
        return m[At(r, 0)] * v.x + m[At(r, 1)] * v.y + m[At(r, 2)] * v.z + m[At(r, 3)] * v.w;
    };
    return {row(0), row(1), row(2), row(3)};
}

TZylMathVector4d DivideByW(const TZylMathVector4d& v) {
    const double w = v.w == 0 ? 1 : v.w;
    return {v.x / w, v.y / w, v.z / w, v.w / w};
}

TZylMathVector4d ClipToWindow(const TZylMathVector4d& clip, const TZylMathVector4d& viewport) {
    const TZylMathVector4d v = DivideByW(clip);
    return {(v.x + 1) / 2 * viewport.z + viewport.x, (1 - v.y) / 2 * viewport.w + viewport.y, (v.z + 1) / 2,
            (v.w + 1) / 2};
}

/// A singular matrix is used as it stands.
TZylMathVector4d WindowToScene(const TValues& toClip, const TZylMathVector4d& v, const TZylMathVector4d& viewport) {
    const TZylMathVector4d device{(v.x - viewport.x) * 2 / viewport.z - 1, (v.y - viewport.y) * 2 / viewport.w - 1,
                                  2 * v.z - 1, 2 * v.w - 1};
    return DivideByW(Apply(Inverse(toClip).value_or(toClip), device));
}

}  // namespace

const TClass& TZylMatrix::Class() {
    static const TClass info = Describe<TZylMatrix, TZylProperty>("TZylMatrix");
    return info;
}

double TZylMatrix::GetValue(int row, int column) const { return InRange(row, column) ? values_[At(row, column)] : 0; }

void TZylMatrix::SetValue(int row, int column, double value) {
    if (InRange(row, column)) values_[At(row, column)] = value;
}

TZylMathVector4d TZylMatrix::GetRow(int i) const {
    CheckIndex(i, 4);
    return {values_[At(0, i)], values_[At(1, i)], values_[At(2, i)], values_[At(3, i)]};
}

void TZylMatrix::SetRow(int i, const TZylMathVector4d& v) {
    CheckIndex(i, 4);
    std::ranges::copy(std::array{v.x, v.y, v.z, v.w}, &values_[At(0, i)]);
}

void TZylMatrix::SetIdentityMatrix() { values_ = kIdentity; }

bool TZylMatrix::IsIdentityMatrix() const {
    return std::ranges::equal(values_, kIdentity, [](double a, double b) { return std::abs(a - b) < 1e-15; });
}

void TZylMatrix::Assign(const TPersistent* source) {
    if (const auto* matrix = dynamic_cast<const TZylMatrix*>(source)) values_ = matrix->values_;
}

void TZylMatrix::MultMatrix(const TZylMatrix& other) { values_ = Product(other.values_, values_); }

void TZylMatrix::Add(const TZylMatrix& other) {
    std::ranges::transform(values_, other.values_, values_.begin(), std::plus());
}

void TZylMatrix::Mult(double factor) {
    for (double& value : values_) value *= factor;
}

void TZylMatrix::Transpose() {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < row; ++column) std::swap(values_[At(row, column)], values_[At(column, row)]);
}

bool TZylMatrix::Invert() {
    const std::optional<TValues> inverse = Inverse(values_);
    if (inverse) values_ = *inverse;
    return inverse.has_value();
}

TZylMathVector4d TZylMatrix::MultVector(const TZylMathVector4d& v) const { return Apply(values_, v); }

void TZylMatrix::Translate(const TZylMathVector4d& v) { SetRow(3, MultVector({v.x, v.y, v.z, 1 + v.w})); }

void TZylMatrix::Rotate(int from, int to, double angle) {
    TValues rotation = kIdentity;
    rotation[At(from, from)] = rotation[At(to, to)] = std::cos(Radians(angle));
    rotation[At(to, from)] = std::sin(Radians(angle));
    rotation[At(from, to)] = -rotation[At(to, from)];
    values_ = Product(values_, rotation);
}

void TZylMatrix::Scale(const TZylMathVector4d& v) {
    const std::array factors{v.x, v.y, v.z, v.w};
    for (int i = 0; i < 16; ++i) values_[i] *= factors[i / 4];
}

void TZylMatrix::GLMultMatrix() const { glMultMatrixd(values_.data()); }

void TZylMatrix::PickGLModelviewMatrix() { glGetDoublev(GL_MODELVIEW_MATRIX, values_.data()); }

void TZylMatrix::PickGLProjectionMatrix() { glGetDoublev(GL_PROJECTION_MATRIX, values_.data()); }

TZylMathVector4d TZylMatrix::Project(const TZylMathVector4d& v, const TZylMathVector4d& viewport,
                                     const TZylMatrix& projection) const {
    return ClipToWindow(projection.MultVector(MultVector(v)), viewport);
}

TZylMathVector4d TZylMatrix::Project(const TZylMathVector4d& v, const TZylMathVector4d& viewport) const {
    return ClipToWindow(MultVector(v), viewport);
}

TZylMathVector4d TZylMatrix::UnProject(const TZylMathVector4d& v, const TZylMathVector4d& viewport,
                                       const TZylMatrix& projection) const {
    return WindowToScene(Product(projection.values_, values_), v, viewport);
}

TZylMathVector4d TZylMatrix::UnProject(const TZylMathVector4d& v, const TZylMathVector4d& viewport) const {
    return WindowToScene(values_, v, viewport);
}

TZylMathVector4d TZylMatrix::ProjectMatrix(const TZylMatrix& other, const TZylMathVector4d& v) const {
    return Apply(Inverse(values_).value_or(values_), other.MultVector(v));
}

TZylMathVector TZylMatrix::ProjectMatrix(const TZylMatrix& other, const TZylMathVector& v) const {
    return ToVec(ProjectMatrix(other, ToVec4D(v, 1)));
}

}  // namespace korvu
