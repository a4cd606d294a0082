#include "tests/exchange/Imported.h"

namespace korvu {
namespace {

void Gather(const TZylNode& node, const TZylMatrix& frame, TGeometry& geometry) {
    for (int i = 0; i < node.Count(); ++i) {
        TZylMatrix inner;
        inner.Assign(&frame);
        node.GetItems(i)->Transformation().CalcMatrix(inner);
        if (const auto* child = dynamic_cast<const TZylNode*>(node.GetItems(i))) Gather(*child, inner, geometry);

        const auto* const mesh = dynamic_cast<const TZylPrimitiveObj*>(node.GetItems(i));
        for (const auto& [type, indices] : mesh ? ListsOf(*mesh) : TLists()) {
            const int count = static_cast<int>(indices.size());
            geometry.Triangles += type == GL_TRIANGLES ? count / 3 : type == GL_QUADS ? count / 2 : 0;
            for (const int index : indices) {
                EXPECT_LT(index, mesh->Points().Count());
                geometry.Corners.push_back(ToVec(inner.MultVector(ToVec4D(mesh->Points().GetVector(index), 1))));
            }
        }
    }
}

std::string ToText(const TZylMathVector& v) { return FloatToStr(v.x) + ' ' + FloatToStr(v.y) + ' ' + FloatToStr(v.z); }

}  // namespace

TGeometry::TGeometry(const TZylNode& node) {
    TZylMatrix frame;
    frame.SetIdentityMatrix();
    Gather(node, frame, *this);
}

std::vector<TZylMathVector> Bounds(const std::vector<TZylMathVector>& points) {
    if (points.empty()) return {};
    TZylMathVector min = points.front(), max = min;
    for (const auto [x, y, z] : points) {
        min = {std::min(min.x, x), std::min(min.y, y), std::min(min.z, z)};
        max = {std::max(max.x, x), std::max(max.y, y), std::max(max.z, z)};
    }
    return {min, max};
}

testing::AssertionResult Near(const std::vector<TZylMathVector>& a, const std::vector<TZylMathVector>& b,
                              double slack) {
    if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " points against " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(ZylMathVectorDist(a[i], b[i]) <= slack))
            return testing::AssertionFailure() << "point " << i << ": " << ToText(a[i]) << " against " << ToText(b[i]);
    return testing::AssertionSuccess();
}

std::vector<std::string> ItemNames(const TZylNode& node) {
    std::vector<std::string> names;
    for (int i = 0; i < node.Count(); ++i) names.push_back(node.GetItems(i)->ObjectName());
    return names;
}

TLists ListsOf(const TZylPrimitiveObj& mesh) {
    TLists lists;
    for (int i = 0; i < mesh.PrimitiveCount(); ++i) {
        const std::span indices = mesh.GetPrimitive(i)->Indices();
        lists.emplace_back(mesh.GetPrimitive(i)->Type(), iArray(indices.begin(), indices.end()));
    }
    return lists;
}

}  // namespace korvu
