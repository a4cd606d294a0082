#include "exchange/ZylDxfLayer.h"

#include <algorithm>

namespace korvu {
namespace {

constexpr int kArcSegments = 30;

// The flags of a POLYLINE.
constexpr int kClosed = 1, kPolygonMesh = 16, kPolyface = 64;
// The flags of a VERTEX. A point of a polyface mesh has both, a face record only the second.
constexpr int kMeshPoint = 64, kOfPolyface = 128;

TColor NumberedColor(int number) {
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

int FaceType(int corners) { return corners == 4 ? GL_QUADS : GL_TRIANGLES; }

}  // namespace

TZylColorParams PalletColor(const TZylPrimitiveObj& mesh, int number) {
    return number < 0 ? mesh.Color().GetParams() : ColorParams(NumberedColor(number));
}

int FirstListOf(const TZylPrimitiveObj& mesh, int type) {
    int position = 0;
    while (position < mesh.PrimitiveCount() && mesh.GetPrimitive(position)->Type() != type) ++position;
    return position;
}

TDxfFaceRecord::TDxfFaceRecord(const TDxfRange& vertex) {
    // The file counts from 1, with 0 for no corner and a minus for one whose edge is invisible.
    for (int k = 0; k < 4; ++k)
        if (const int value = vertex.GetValue(gcFaceIndex + k, 0))
            Corners[Count++] = value > 0 ? value - 1 : -(value + 1);
}

void TDxfVertices::Add(const TDxfRange& vertex, const TZylMathVector& point, int flags) {
    if ((flags & (kMeshPoint | kOfPolyface)) == kOfPolyface)
        Faces.emplace_back(vertex);
    else
        Points.push_back(point);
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

void TDxfLayer::AddLine(const TZylMathVector& start, const TZylMathVector& end) {
    FindPrimitive(GL_LINES).AddRange(AddPoints(std::array{start, end}), 2);
}

int TDxfLayer::AddPolyline(const TDxfVertices& vertices, int flags, int colorNumber) {
    const auto& [points, faces] = vertices;
    const int count = static_cast<int>(points.size());
    const int base = AddPoints(points, colorNumber);
    int skipped = 0;
    for (const TDxfFaceRecord& face : faces) {
        if (!face.Fits(count)) {
            ++skipped;
            continue;
        }
        TZylPrimitiveArray& list = FindPrimitive(FaceType(face.Count));
        for (int k = 0; k < face.Count; ++k) list.AddIndex(base + face.Corners[k]);
    }
    TZylPrimitiveArray& outline = OutlineList(count, flags);
    if (!(flags & kPolyface)) outline.AddRange(base, count);
    return skipped;
}

TZylPrimitiveArray& TDxfLayer::OutlineList(int count, int flags) {
    if (count == 2) return FindPrimitive(GL_LINES);
    if (count == 3 || count == 4) return FindPrimitive(FaceType(count));
    if (flags & kPolygonMesh) return Mesh().NewPrimitiveArray(GL_POLYGON);
    return Mesh().NewPrimitiveArray(flags & kClosed ? GL_LINE_LOOP : GL_LINE_STRIP);
}

void TDxfLayer::AddArc(const std::optional<TZylMathVector>& centre, double radius, double start, double end) {
    const double sweep = start < end ? end - start : 360 - (start - end);
    TZylPrimitiveArray& strip = Mesh().NewPrimitiveArray(GL_LINE_STRIP);
    if (!centre) return;
    std::array<TZylMathVector, kArcSegments + 1> points;
    for (int i = 0; i <= kArcSegments; ++i) {
        const double angle = Radians(end - sweep * i / kArcSegments);
        points[i] = *centre + radius * ToVec(std::cos(angle), std::sin(angle), 0);
    }
    strip.AddRange(AddPoints(points), kArcSegments + 1);
}

void TDxfLayer::AddFace(std::span<const TZylMathVector> corners) {
    TZylPrimitivePoints& points = Mesh().Points();
    if (!points.DefineArrays().Contains(daFlag)) points.Define({daFlag});
    const int first = AddPoints(corners);
    const int count = static_cast<int>(corners.size());
    for (int i = first; i < first + count; ++i) points.SetShared(i, true, true);
    FindPrimitive(FaceType(count)).AddRange(first, count);
}

int TDxfLayer::AddPoints(std::span<const TZylMathVector> positions, int colorNumber) {
    const TZylColorParams color = PalletColor(Mesh(), colorNumber);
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
        position = FirstListOf(Mesh(), type);
        if (position == Mesh().PrimitiveCount()) Mesh().AddPrimitiveArray(type);
    }
    return *Mesh().GetPrimitive(position);
}

}  // namespace korvu
