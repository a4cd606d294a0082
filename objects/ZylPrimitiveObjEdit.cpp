// Merging meshes, and adding, finding and removing points.

#include <algorithm>
#include <limits>
#include <numeric>

#include "objects/ZylLabel.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {
namespace {

int AddMidpoint(TZylPrimitivePoints& points, int a, int b) {
    const auto mean = [&](TZylArray array) {
        return ZylMathVectorInterpolate(points.GetVector(a, array), points.GetVector(b, array));
    };
    TZylPointItem item;
    item.Point().SetAsMathVector(mean(daVertex));
    item.Normal().SetAsMathVector(mean(daNormal));
    item.Texture().SetAsMathVector(mean(daTexture));
    return points.Add(item);
}

}  // namespace

int TZylPrimitiveObj::AddPrimitiveObj(TZylPrimitiveObj& other) {
    if (!other.inited_) {
        const TDeathWatch watch;
        other.Init();  // raises OnAfterInit, whose handler may delete either mesh
        if (watch.Died(this) || watch.Died(&other)) return -1;
    }
    // Counted first, because the other mesh may be this one.
    const int pointCount = other.points_.Count(), listCount = other.PrimitiveCount();
    const int offset = points_.Add(other.points_);
    for (int i = 0; i < listCount; ++i) {
        const TZylPrimitiveArray& source = *other.lists_[i];
        TZylPrimitiveArray& list = NewPrimitiveArray(source.Type());
        list.Add(source, offset);
        list.SetTexture(source.Texture());
        list.SetEnabled(source.Fits(pointCount));  // here its stray indices might hit the points of another mesh
    }
    return offset;
}

void TZylPrimitiveObj::SplitTriangle(int listIndex, int triangle) {
    TZylPrimitiveArray* const list = GetPrimitive(listIndex);
    if (!list || list->Type() != GL_TRIANGLES || triangle < 0 || triangle >= list->Count() / 3) return;
    const int first = 3 * triangle;
    const std::array corner{list->GetIndices(first), list->GetIndices(first + 1), list->GetIndices(first + 2)};
    if (std::ranges::min(corner) < 0 || std::ranges::max(corner) >= points_.Count()) return;

    std::array<int, 3> middle{};
    for (int side = 0; side < 3; ++side) middle[side] = AddMidpoint(points_, corner[side], corner[(side + 1) % 3]);
    list->SetIndices(first + 1, middle[0]);
    list->SetIndices(first + 2, middle[2]);
    list->AddIndices({middle[0], corner[1], middle[1]});
    list->AddIndices({middle[1], corner[2], middle[2]});
    list->AddIndices({middle[2], middle[0], middle[1]});
}

void TZylPrimitiveObj::Invert() {
    for (const auto& list : lists_) list->Invert();
}

int TZylPrimitiveObj::GetNearPoint(int listIndex, const TZylMathVector& v) const {
    const TZylPrimitiveArray* const list = GetPrimitive(listIndex);
    if (!list || !list->Fits(points_.Count())) return -1;
    int nearest = -1;
    double least = std::numeric_limits<double>::max();
    for (const int point : list->Indices()) {
        if (const double distance = ZylMathVectorDist(points_.GetVector(point), v); distance < least) {
            least = distance;
            nearest = point;
        }
    }
    return nearest;
}

void TZylPrimitiveObj::FreePoint(int point) {
    const int last = points_.Count() - 1;
    if (point < 0 || point > last) return;
    for (const auto& list : lists_) {
        if (!Active(*list)) continue;
        const std::span<int> indices = list->EditIndices();
        const auto firstUse = std::ranges::find(indices, point);
        std::replace(indices.begin(), firstUse, last, point);
        list->SetEnabled(firstUse == indices.end());
    }
    points_.CopyPoint(last, point);
    points_.Delete(last, 1);
}

void TZylPrimitiveObj::FreePoints(int start, int num) {
    if (num == 1) return FreePoint(start);
    if (num <= 0 || start < 0 || start >= points_.Count()) return;
    num = std::min(num, points_.Count() - start);
    for (const auto& list : lists_) {
        for (int& index : list->EditIndices()) {
            if (index >= start + num)
                index -= num;
            else if (index >= start)
                list->SetEnabled(false);
        }
    }
    points_.Delete(start, num);
}

void TZylPrimitiveObj::FreeUnusedPoints() {
    const int count = points_.Count();
    std::vector<bool> used(count);
    for (const auto& list : lists_) {
        if (!Active(*list)) continue;
        for (const int point : list->Indices()) used[point] = true;
    }

    // The removals are played on the numbers alone, so that no point or index is moved twice.
    iArray survivors(count);
    std::iota(survivors.begin(), survivors.end(), 0);
    iArray newNumber = survivors;
    for (int place = count - 1; place >= 0; --place) {
        if (used[place]) continue;
        survivors[place] = survivors.back();
        survivors.pop_back();
    }
    const int left = static_cast<int>(survivors.size());
    if (left == count) return;

    for (int place = 0; place < left; ++place) {
        if (survivors[place] == place) continue;
        points_.CopyPoint(survivors[place], place);
        newNumber[survivors[place]] = place;
    }
    for (const auto& list : lists_) {
        if (!Active(*list)) continue;
        for (int& point : list->EditIndices()) point = newNumber[point];
    }
    points_.Delete(left, count - left);
}

TZylPrimitiveObj* TZylPrimitiveObj::CreateNormalVecObj(double length) {
    const int count = points_.Count();
    auto lines = std::make_unique<TZylPrimitiveObj>(this);
    lines->SetInited(true);
    lines->Transformation().Assign(&Transformation());
    lines->points_.SetCount(2 * count);
    const std::span<TZylMathVector> ends = lines->points_.EditPositions();
    TZylPrimitiveArray& list = lines->NewPrimitiveArray(GL_LINES);
    for (int i = 0; i < count; ++i) {
        ends[i] = points_.GetVector(i);
        ends[count + i] = ends[i] + length * points_.GetVector(i, daNormal);
        list.AddIndices({i, count + i});
    }
    return lines.release();
}

TZylNode* TZylPrimitiveObj::CreateLabelNode(double distance, double step) {
    auto node = std::make_unique<TZylNode>(this);
    node->Transformation().Assign(&Transformation());
    for (int i = 0; i < points_.Count(); ++i) {
        auto* const label = new TZylLabel(node.get());
        label->SetCaption(std::to_string(i));
        const TZylMathVector offset = (distance + i * step) * points_.GetVector(i, daNormal);
        label->Transformation().Translation().SetAsMathVector(points_.GetVector(i) + offset);
        node->Add(label);
    }
    return node.release();
}

}  // namespace korvu
