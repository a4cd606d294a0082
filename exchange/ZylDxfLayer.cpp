#include "exchange/ZylDxfLayer.h"

#include <algorithm>

namespace korvu {
namespace {

constexpr int kArcSegments = 30;

// The flags of a POLYLINE.
constexpr int kClosed = 1, kPolygonMesh = 16, kPolyface = 64;
// The flags of a VERTEX. A point of a polyface mesh has both, a face record only the second.
constexpr int kMeshPoint = 64, kOfPolyface = 128;

TColor PalletColor(int number) {
    switch (number) {
        case 11: return RGB(255, 144, 144);
        case 21: return RGB(255, 172, 144);
        case 23: return RGB(226, 126, 126);
        case 31: return RGB(255, 200, 144);
        case 39: return RGB(77, 61, 46);
        case 53: return RGB(195, 195, 0);
        case 145: return RGB(95, 164, 164);
        case 153: return RGB(95, 131, 164);
        case 155: return RGB(113, 154, 195);
        default: return clWhite;
    }
}

/// The corners of a face of a polyface mesh, counted from 0.
struct TFaceRecord {
    explicit TFaceRecord(const TDxfRange& vertex) {
        // The file counts from 1, with 0 for no corner and a minus for one whose edge is invisible.
        for (int k = 0; k < 4; ++k)
            if (const int value = vertex.GetValue(gcFaceIndex + k, 0))
                Corners[Count++] = value > 0 ? value - 1 : -(value + 1);
    }

    bool Fits(int pointCount) const { return Count >= 3 && std::ranges::max(Corners) < pointCount; }

    std::array<int, 4> Corners{};
    int Count = 0;
};

struct TVertices {
    std::vector<TZylMathVector> Points;
    std::vector<TFaceRecord> Faces;
};

TVertices ReadVertices(const TDxfRange& polyline, TDxfExtents& extents) {
    const double elevation = polyline.GetValue(gcElevation, 0.0);
    TVertices vertices;
    int flags = 0;
    polyline.ForEachEntity([&](const TDxfRange& vertex) {
        if (vertex.Name() != "VERTEX") return;
        TDxfPoint point = extents.Findxyz(vertex, gcPoint);
        if (point.Found == 0) return;
        if (point.Found == 2) point.Value.z = elevation;
        flags = vertex.GetValue(gcFlags, flags);
        if ((flags & (kMeshPoint | kOfPolyface)) == kOfPolyface)
            vertices.Faces.emplace_back(vertex);
        else
            vertices.Points.push_back(point.Value);
    });
    return vertices;
}

int FaceType(int corners) { return corners == 4 ? GL_QUADS : GL_TRIANGLES; }

}  // namespace

TDxfPoint TDxfExtents::Findxyz(const TDxfRange& entity, int code) {
    const TDxfPoint point = entity.Findxyz(code);
    const auto [x, y, z] = point.Value;
    min_ = {std::min(min_.x, x), std::min(min_.y, y), std::min(min_.z, z)};
    max_ = {std::max(max_.x, x), std::max(max_.y, y), std::max(max_.z, z)};
    return point;
}

int TDxfLayer::LikelyPoints(const TDxfRange& entity) {
    const std::string_view name = entity.Name();
    if (name == "3DFACE" || name == "SOLID") return 4;
    if (name == "ARC" || name == "CIRCLE") return kArcSegments + 1;
    return name == "LINE" ? 2 : 0;
}

std::int64_t TDxfLayer::MostPoints(const TDxfRange& entity) {
    constexpr int kCornersOfAFace = 4;
    std::int64_t count = LikelyPoints(entity);
    entity.ForEachEntity([&](const TDxfRange&) { count += kCornersOfAFace; });
    return std::max<std::int64_t>(count, 1);
}

void TDxfLayer::parseline(const TDxfRange& line) {
    const std::array ends{extents_->Findxyz(line, gcPoint).Value, extents_->Findxyz(line, gcPoint + 1).Value};
    FindPrimitive(GL_LINES).AddRange(AddPoints(ends), 2);
}

int TDxfLayer::parsepolygon(const TDxfRange& polyline) {
    const int colorNumber = polyline.Own().GetValue(gcColor, kLayerColor);
    const int flags = polyline.Own().GetValue(gcFlags, 0);
    auto [points, faces] = ReadVertices(polyline, *extents_);
    const int count = static_cast<int>(points.size());
    const auto skipped = std::erase_if(faces, [=](const TFaceRecord& face) { return !face.Fits(count); });

    const int base = AddPoints(points, colorNumber);
    for (const TFaceRecord& face : faces) {
        TZylPrimitiveArray& list = FindPrimitive(FaceType(face.Count));
        for (int k = 0; k < face.Count; ++k) list.AddIndex(base + face.Corners[k]);
    }
    TZylPrimitiveArray& outline = OutlineList(count, flags);
    if (!(flags & kPolyface)) outline.AddRange(base, count);
    return static_cast<int>(skipped);
}

TZylPrimitiveArray& TDxfLayer::OutlineList(int count, int flags) {
    if (count == 2) return FindPrimitive(GL_LINES);
    if (count == 3 || count == 4) return FindPrimitive(FaceType(count));
    if (flags & kPolygonMesh) return Mesh().NewPrimitiveArray(GL_POLYGON);
    return Mesh().NewPrimitiveArray(flags & kClosed ? GL_LINE_LOOP : GL_LINE_STRIP);
}

void TDxfLayer::parsearc(const TDxfRange& arc) {
    const double radius = arc.GetValue(gcRadius, 1.0);
    const double start = arc.GetValue(gcAngle, 0.0);
    const double end = arc.GetValue(gcEndAngle, 360.0);
    const double sweep = start < end ? end - start : 360 - (start - end);
    const TDxfPoint centre = extents_->Findxyz(arc, gcPoint);

    TZylPrimitiveArray& strip = Mesh().NewPrimitiveArray(GL_LINE_STRIP);
    if (centre.Found == 0) return;
    std::array<TZylMathVector, kArcSegments + 1> points;
    for (int i = 0; i <= kArcSegments; ++i) {
        const double angle = Radians(end - sweep * i / kArcSegments);
        points[i] = centre.Value + radius * ToVec(std::cos(angle), std::sin(angle), 0);
    }
    strip.AddRange(AddPoints(points), kArcSegments + 1);
}

void TDxfLayer::parse3dface(const TDxfRange& face) {
    // A solid's corners run zigzag. A triangle of either kind repeats its last corner.
    const std::array order = face.Name() == "SOLID" ? std::array{0, 1, 3, 2} : std::array{0, 1, 2, 3};
    std::array<TZylMathVector, 4> corners;
    int count = 0;
    for (const int k : order) {
        const TDxfPoint corner = extents_->Findxyz(face, gcPoint + k);
        const bool repeated = k >= 2 && count > 0 && corner.Value == corners[count - 1];
        if (corner.Found > 0 && !repeated) corners[count++] = corner.Value;
    }
    if (count < 3) return;

    TZylPrimitivePoints& points = Mesh().Points();
    if (!points.DefineArrays().Contains(daFlag)) points.Define({daFlag});
    const int first = AddPoints(std::span(corners).first(count));
    for (int i = first; i < first + count; ++i) points.SetShared(i, true, true);
    FindPrimitive(FaceType(count)).AddRange(first, count);
}

int TDxfLayer::AddPoints(std::span<const TZylMathVector> positions, int colorNumber) {
    const TZylColorParams color = colorNumber < 0 ? Mesh().Color().GetParams() : ColorParams(PalletColor(colorNumber));
    TZylPrimitivePoints& points = Mesh().Points();
    const int first = points.Count();
    for (const TZylMathVector& position : positions) points.Add(position, ZEROVEC, ZEROVEC);
    if (const std::span colors = points.EditColors(); !colors.empty()) std::ranges::fill(colors.subspan(first), color);
    return first;
}

TZylPrimitiveArray& TDxfLayer::FindPrimitive(int type) {
    const auto holdsType = [&](int position) {
        return position < Mesh().PrimitiveCount() && Mesh().GetPrimitive(position)->Type() == type;
    };
    int& position = positions_[type];
    if (!holdsType(position)) {
        position = 0;
        while (position < Mesh().PrimitiveCount() && !holdsType(position)) ++position;
        if (position == Mesh().PrimitiveCount()) Mesh().AddPrimitiveArray(type);
    }
    return *Mesh().GetPrimitive(position);
}

}  // namespace korvu
