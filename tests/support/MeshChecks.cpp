#include "tests/support/MeshChecks.h"

#include <map>

namespace korvu {
namespace {

using TCorners = std::array<int, 3>;

std::vector<TCorners> Faces(const TZylPrimitiveObj& mesh) {
    std::vector<TCorners> faces;
    for (int i = 0; i < mesh.PrimitiveCount(); ++i) {
        const TZylPrimitiveArray& list = *mesh.GetPrimitive(i);
        if (!list.Enabled()) continue;
        EXPECT_TRUE(list.Fits(mesh.Points().Count())) << "list " << i;
        const auto add = [&, at = list.Indices()](int a, int b, int c) { faces.push_back({at[a], at[b], at[c]}); };
        const int type = list.Type(), n = type == GL_QUAD_STRIP ? list.Count() / 2 * 2 : list.Count();
        for (int k = 2; k < n; ++k) {
            if (type == GL_TRIANGLES && k % 3 == 2) add(k - 2, k - 1, k);
            if (type == GL_TRIANGLE_STRIP || type == GL_QUAD_STRIP) add(k - 2 + k % 2, k - 1 - k % 2, k);
            if (type == GL_TRIANGLE_FAN || type == GL_POLYGON) add(0, k - 1, k);
            if (type == GL_QUADS && k % 4 == 3) {
                add(k - 3, k - 2, k - 1);
                add(k - 3, k - 1, k);
            }
        }
    }
    return faces;
}

TTriangle VectorsOf(const TZylPrimitiveObj& mesh, const TCorners& face, TZylArray array) {
    const TZylPrimitivePoints& points = mesh.Points();
    return {points.GetVector(face[0], array), points.GetVector(face[1], array), points.GetVector(face[2], array)};
}

TZylMathVector AreaVector(const TTriangle& t) { return ZylMathCrossProduct(t[1] - t[0], t[2] - t[0]) / 2; }

/// The grid is shifted, so that rounding errors about a round coordinate do not fall on two sides of a line.
using TSpot = std::array<double, 3>;
TSpot SpotOf(const TZylMathVector& p) {
    const auto snap = [](double x) { return std::floor(x * 1e5 + 0.3719) / 1e5; };
    return {snap(p.x), snap(p.y), snap(p.z)};
}

}  // namespace

std::vector<TTriangle> Triangles(const TZylPrimitiveObj& mesh) {
    std::vector<TTriangle> triangles;
    for (const TCorners& face : Faces(mesh)) triangles.push_back(VectorsOf(mesh, face, daVertex));
    return triangles;
}

double SurfaceArea(const TZylPrimitiveObj& mesh) {
    double area = 0;
    for (const TTriangle& t : Triangles(mesh)) area += ZylMathVectorLength(AreaVector(t));
    return area;
}

double EnclosedVolume(const TZylPrimitiveObj& mesh) {
    double volume = 0;
    for (const TTriangle& t : Triangles(mesh)) volume += ZylMathDotProduct(t[0], AreaVector(t)) / 3;
    return volume;
}

testing::AssertionResult IsClosed(const TZylPrimitiveObj& mesh) {
    std::map<std::pair<TSpot, TSpot>, int> balance;
    for (const TTriangle& t : Triangles(mesh)) {
        for (int k = 0; k < 3; ++k) {
            const TSpot a = SpotOf(t[k]), b = SpotOf(t[(k + 1) % 3]);
            if (a != b) balance[std::minmax(a, b)] += a < b ? 1 : -1;
        }
    }
    if (balance.empty()) return testing::AssertionFailure() << "there are no faces";
    for (const auto& [edge, surplus] : balance) {
        if (surplus != 0)
            return testing::AssertionFailure() << "the edge " << testing::PrintToString(edge) << " is used "
                                               << std::abs(surplus) << " more times one way than the other";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult NormalsFollowWinding(const TZylPrimitiveObj& mesh) {
    for (const TCorners& face : Faces(mesh)) {
        const TZylMathVector area = AreaVector(VectorsOf(mesh, face, daVertex));
        const TTriangle normals = VectorsOf(mesh, face, daNormal);
        if (ZylMathVectorLength(area) < 1e-10 || ZylMathDotProduct(area, normals[0] + normals[1] + normals[2]) > 0)
            continue;
        return testing::AssertionFailure() << "the face " << testing::PrintToString(face) << " winds against them";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult IsSolid(const TZylPrimitiveObj& mesh, double volume, double slack) {
    if (auto closed = IsClosed(mesh); !closed) return closed;
    const double actual = EnclosedVolume(mesh);
    if (std::abs(actual - volume) <= slack * volume) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the volume is " << actual << ", not " << volume;
}

iArray IndicesOf(const TZylPrimitiveObj& mesh, int listIndex) {
    const TZylPrimitiveArray* const list = mesh.GetPrimitive(listIndex);
    return list ? iArray(list->Indices().begin(), list->Indices().end()) : iArray();
}

}  // namespace korvu
