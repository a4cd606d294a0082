// Open edges, and the extrusion that builds walls on them.

#include <algorithm>

#include "objects/ZylBuckets.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {
namespace {

using TEdges = std::vector<T2DIntPoint>;

bool IsLines(int type) { return type == GL_LINES || type == GL_LINE_LOOP || type == GL_LINE_STRIP; }

/// Calls `edge(a, b)` with the positions of the outline of a strip, in the direction in which its faces wind.
template <class Visitor>
void VisitStripOutline(int n, Visitor edge) {
    edge(0, 1);
    for (int k = 0; k + 3 < n; k += 2) {
        edge(k + 1, k + 3);
        edge(k + 2, k);
    }
    if (n % 2 != 0) {
        edge(n - 2, n - 1);
        edge(n - 1, n - 3);
    } else if (n > 2) {
        edge(n - 1, n - 2);
    }
}

/// The same for each face or line of a list of at least two indices.
template <class Visitor>
void VisitEdges(int type, int n, Visitor edge) {
    const auto faces = [&](int corners) {
        for (int first = 0; first + corners <= n; first += corners)
            for (int k = 0; k < corners; ++k) edge(first + k, first + (k + 1) % corners);
    };
    switch (type) {
        case GL_LINES:
            for (int k = 0; k + 1 < n; k += 2) edge(k, k + 1);
            break;
        case GL_LINE_LOOP:
        case GL_LINE_STRIP:
            for (int k = 0; k < (type == GL_LINE_LOOP ? n : n - 1); ++k) edge((k + 1) % n, k);
            break;
        case GL_TRIANGLES: return faces(3);
        case GL_QUADS: return faces(4);
        case GL_TRIANGLE_FAN:
        case GL_POLYGON: return faces(n);
        case GL_TRIANGLE_STRIP: return VisitStripOutline(n, edge);
        case GL_QUAD_STRIP: return VisitStripOutline(n / 2 * 2, edge);
    }
}

/// The edges that occur once, in either direction, sorted by their first points and otherwise left in order.
TEdges SingleEdges(const TEdges& edges, int pointCount) {
    const int count = static_cast<int>(edges.size());
    const auto upperEnd = [&](int edge) { return std::max(edges[edge].X, edges[edge].Y); };
    TBuckets byLowerEnd(pointCount, count, [&](int edge) { return std::min(edges[edge].X, edges[edge].Y); });

    std::vector<bool> single(count);
    iArray uses(pointCount);
    for (int point = 0; point < pointCount; ++point) {
        for (const int edge : byLowerEnd[point]) ++uses[upperEnd(edge)];
        for (const int edge : byLowerEnd[point]) single[edge] = std::exchange(uses[upperEnd(edge)], 0) == 1;
    }

    const TBuckets byStart(pointCount, count, [&](int edge) { return single[edge] ? edges[edge].X : -1; });
    TEdges sorted;
    for (const int edge : byStart.Items()) sorted.push_back(edges[edge]);
    return sorted;
}

/// Follows edges from one of their ends to the other, and takes each only once.
class TEdgeWalk {
public:
    using TEnd = int T2DIntPoint::*;

    TEdgeWalk(const TEdges& edges, int pointCount, TEnd from, TEnd to)
        : edges_(edges),
          to_(to),
          leaving_(pointCount, static_cast<int>(edges.size()), [&](int edge) { return edges[edge].*from; }),
          tried_(pointCount) {}

    /// Goes on from the end of the chain, always by the first edge that is not taken.
    void Extend(iArray& chain, std::vector<bool>& taken) {
        for (int point = chain.back(); tried_[point] < std::ssize(leaving_[point]); point = chain.back()) {
            const int edge = leaving_[point][tried_[point]++];
            if (taken[edge]) continue;
            taken[edge] = true;
            chain.push_back(edges_[edge].*to_);
        }
    }

private:
    const TEdges& edges_;
    TEnd to_;
    TBuckets leaving_;
    iArray tried_;
};

/// Joins edges into rows of points. A closed chain ends with its first point again.
std::vector<iArray> Chains(const TEdges& edges, int pointCount) {
    TEdgeWalk forward(edges, pointCount, &T2DIntPoint::X, &T2DIntPoint::Y);
    TEdgeWalk backward(edges, pointCount, &T2DIntPoint::Y, &T2DIntPoint::X);
    std::vector<bool> taken(edges.size());
    std::vector<iArray> chains;
    for (std::size_t edge = 0; edge < edges.size(); ++edge) {
        if (taken[edge]) continue;
        taken[edge] = true;
        iArray chain{edges[edge].X, edges[edge].Y};
        forward.Extend(chain, taken);
        std::ranges::reverse(chain);
        backward.Extend(chain, taken);
        std::ranges::reverse(chain);
        chains.push_back(std::move(chain));
    }
    return chains;
}

/// The step that takes a group of coincident points one unit away from each of the faces that meet there. That is
/// exact for two faces, and for more when they stand at right angles.
TZylMathVector Mitre(const TZylPrimitivePoints& points, std::span<const int> group) {
    const TZylMathVector first = points.GetVector(group[0], daNormal);
    TZylMathVector sum = first;
    bool hasSharedNormal = points.GetFlag(group[0], SharedNormal);
    int faces = 1;
    for (const int point : group.subspan(1)) {
        if (points.GetFlag(point, SharedNormal) && std::exchange(hasSharedNormal, true)) continue;
        sum += points.GetVector(point, daNormal);
        ++faces;
    }
    if (faces != 2) return sum;

    constexpr double kOpposite = 1e-6;  // normals that were stored in single precision cancel no better
    const double halfAngleCosineSquared = ZylMathDotProduct(first, sum - first) / 2 + 0.5;
    return halfAngleCosineSquared < kOpposite ? ZEROVEC : Normalized(sum) / std::sqrt(halfAngleCosineSquared);
}

}  // namespace

/// The steps that add to the mesh. With N points at the start, point i + N is the copy of point i.
class TZylPrimitiveObj::TExtrusion {
public:
    TExtrusion(TZylPrimitiveObj& mesh, int segments, bool texturedWalls, TZylTexture* texture)
        : mesh_(mesh),
          points_(mesh.points_),
          count_(points_.Count()),
          segments_(segments),
          texturedWalls_(texturedWalls),
          texture_(texture) {}

    void CopyPointsBy(TZylMathVector offset) {
        for (TZylMathVector& copy : CopyPoints()) copy += offset;
    }

    void CopyPointsAlongNormals(double depth, std::span<const int> master) {
        TBuckets groups(count_, count_, [master](int i) { return master[i]; });
        const std::span<TZylMathVector> copies = CopyPoints();
        for (int i = 0; i < count_; ++i)
            copies[i] = master[i] == i ? copies[i] + depth * Mitre(points_, groups[i]) : copies[master[i]];
    }

    void CopyFaces() {
        for (int i = 0, lists = mesh_.PrimitiveCount(); i < lists; ++i) {
            const TZylPrimitiveArray& list = *mesh_.lists_[i];
            if (!list.Enabled() || IsLines(list.Type())) continue;
            TZylPrimitiveArray& copy = mesh_.NewPrimitiveArray(list.Type());
            copy.SetSize(list.Size());
            copy.Add(list, count_);
            copy.Invert();
            copy.SetTexture(list.Texture());
        }
    }

    /// One strip that climbs from the edge to its copy. A texture of the wall's own lies across it from p to q in s,
    /// and climbs with it in t.
    void ExtrudeEdge(int p, int q) {
        TZylPrimitiveArray& wall = NewWall(segments_ + 1);
        for (int level = 0; level <= segments_; ++level) {
            wall.AddIndex(AddWallPoint(p, level, {.S = 0, .T = Height(level)}));
            wall.AddIndex(AddWallPoint(q, level, {.S = 1, .T = Height(level)}));
        }
    }

    /// One strip along the chain for each segment. A texture of the walls' own climbs with them in s, and runs along
    /// the chain in t.
    void ExtrudeLoop(std::span<const int> chain) {
        const int length = static_cast<int>(chain.size());
        const bool closed = chain.front() == chain.back();
        const int columns = closed ? length - 1 : length;
        const int first = points_.Count();
        for (int column = 0; column < columns; ++column) {
            // Around a closed chain the texture runs there and back, so that it has no seam.
            const double along = closed ? std::abs(1 - 2.0 * column / columns) : column / (columns - 1.0);
            for (int level = 0; level <= segments_; ++level)
                AddWallPoint(chain[column], level, {.S = Height(level), .T = along});
        }
        for (int level = 0; level < segments_; ++level) {
            TZylPrimitiveArray& wall = NewWall(length);
            for (int k = 0; k < length; ++k) wall.AddRange(first + (segments_ + 1) * (k % columns) + level, 2);
        }
    }

private:
    /// A place in a texture that the walls have of their own, in fractions of its width and its height.
    struct TWallTexCoord {
        double S, T;
    };

    /// Returns the positions of the copies, which have not moved yet.
    std::span<TZylMathVector> CopyPoints() {
        points_.SetCount(2 * count_);
        for (int i = 0; i < count_; ++i) {
            points_.CopyPoint(i, count_ + i);
            points_.SetFlag(count_ + i, WeldBarrier, false);
        }
        return points_.EditPositions().last(count_);
    }

    double Height(int level) const { return static_cast<double>(level) / segments_; }

    TZylPrimitiveArray& NewWall(int pairs) {
        TZylPrimitiveArray& wall = mesh_.NewPrimitiveArray(GL_QUAD_STRIP);
        wall.SetSize(2 * pairs);
        if (texturedWalls_) wall.SetTextured(texture_ != nullptr);
        if (texturedWalls_ && texture_) wall.SetTexture(texture_);
        return wall;
    }

    /// A point on the way from `foot` to its copy. Without a texture of the walls' own it takes that of `foot`.
    int AddWallPoint(int foot, int level, TWallTexCoord own) {
        const TZylMathVector start = points_.GetVector(foot), end = points_.GetVector(count_ + foot);
        const int point =
            points_.Add(start + (end - start) * Height(level), ZEROVEC,
                        texturedWalls_ ? mesh_.textureFlags_.Map(own.S, own.T) : points_.GetVector(foot, daTexture));
        if (const std::span colors = points_.EditColors(); !colors.empty()) colors[point] = colors[foot];
        for (const int joined : {foot, count_ + foot, point}) points_.SetFlag(joined, SharedPosition, true);
        return point;
    }

    TZylPrimitiveObj& mesh_;
    TZylPrimitivePoints& points_;
    int count_;
    int segments_;
    bool texturedWalls_;
    TZylTexture* texture_;
};

std::vector<T2DIntPoint> TZylPrimitiveObj::GetOpenEdges(std::span<const int> master) const {
    TEdges edges;
    for (const auto& list : lists_) {
        if (!Active(*list) || list->Count() < 2) continue;
        VisitEdges(list->Type(), list->Count(), [&, indices = list->Indices()](int a, int b) {
            const T2DIntPoint edge{master[indices[a]], master[indices[b]]};
            if (edge.X != edge.Y) edges.push_back(edge);
        });
    }
    return SingleEdges(edges, points_.Count());
}

void TZylPrimitiveObj::Extrude(double depth, int segments, bool loops) {
    ExtrudePrimitiveObj(depth, segments, loops, false, false, ZEROVEC, nullptr);
}

void TZylPrimitiveObj::Extrude(double depth, int segments, bool loops, TZylTexture* texture) {
    ExtrudePrimitiveObj(depth, segments, loops, false, true, ZEROVEC, texture);
}

void TZylPrimitiveObj::ExtrudeByVec(const TZylMathVector& v, int segments, bool loops) {
    ExtrudePrimitiveObj(0, segments, loops, true, false, v, nullptr);
}

void TZylPrimitiveObj::ExtrudeByVec(const TZylMathVector& v, int segments, bool loops, TZylTexture* texture) {
    ExtrudePrimitiveObj(0, segments, loops, true, true, v, texture);
}

void TZylPrimitiveObj::ExtrudePrimitiveObj(double depth, int segments, bool loops, bool byVector, bool texturedWalls,
                                           const TZylMathVector& vec, TZylTexture* texture) {
    if (!points_.DefineArrays().Contains(daVertex)) return;
    segments = std::max(segments, 1);
    const int count = points_.Count();
    const iArray master = CalcMaster(SharedPosition);
    TEdges edges = GetOpenEdges(master);
    CheckedPointCount(2.0 * count + 2 * (segments + 1.0) * static_cast<double>(edges.size()));

    // The normals say where the front is, so they come before the present faces are turned into the back.
    if (!byVector && !points_.DefineArrays().Contains(daNormal)) CalcNormals();
    if (depth > 0) {
        Invert();
        edges = GetOpenEdges(master);
    }
    for (const auto& list : lists_) list->SetEnabled(Active(*list));  // no list must come to fit by the new points
    points_.Define({daFlag});
    if (texturedWalls && texture) points_.SetRenderArrays(points_.RenderArrays() + TZylArrays{daTexture});

    TExtrusion extrusion(*this, segments, texturedWalls, texture);
    if (byVector)
        extrusion.CopyPointsBy(vec);
    else
        extrusion.CopyPointsAlongNormals(depth, master);
    extrusion.CopyFaces();
    if (loops) {
        for (const iArray& chain : Chains(edges, count)) extrusion.ExtrudeLoop(chain);
    } else {
        for (const T2DIntPoint& edge : edges) extrusion.ExtrudeEdge(edge.Y, edge.X);
    }

    std::erase_if(lists_, [](const auto& list) { return IsLines(list->Type()); });
    FreeUnusedPoints();
    storeMode_ = smAll;
    if (autoCalcNormals_) CalcNormals();
    points_.SetRenderArrays(points_.RenderArrays() + TZylArrays{daFlag});
}

}  // namespace korvu
