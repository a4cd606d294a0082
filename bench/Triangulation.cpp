#include <algorithm>
#include <random>
#include <utility>

#include "bench/Figure.h"
#include "objects/ZylPointSet.h"

#ifdef KORVU_HAVE_QHULL
#include <libqhull_r/libqhull_r.h>
#endif

namespace korvu {
namespace {

#ifdef KORVU_HAVE_QHULL

constexpr int kPoints = 100'000;

struct TPlanePoint {
    double x, y;
};

/// Twice the signed area of the triangle abc: positive when it turns counter-clockwise.
double Cross(const TPlanePoint& a, const TPlanePoint& b, const TPlanePoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// The corners of the convex hull, counter-clockwise, without those that lie on an edge.
std::vector<TPlanePoint> ConvexHull(std::vector<TPlanePoint> points) {
    std::ranges::sort(points, {}, [](const TPlanePoint& point) { return std::pair(point.x, point.y); });
    std::vector<TPlanePoint> hull(2 * points.size());
    std::size_t size = 0;
    const auto wrap = [&](auto first, auto last, std::size_t floor) {
        for (auto point = first; point != last; ++point) {
            while (size >= floor && Cross(hull[size - 2], hull[size - 1], *point) <= 0) --size;
            hull[size++] = *point;
        }
    };
    wrap(points.begin(), points.end(), 2);
    wrap(points.rbegin() + 1, points.rend(), size + 1);
    hull.resize(size - 1);
    return hull;
}

double Area(const std::vector<TPlanePoint>& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        twice += Cross({0, 0}, polygon[i], polygon[(i + 1) % polygon.size()]);
    return twice / 2;
}

/// Throws unless the triangles, three point numbers each, use every point of the cloud and cover its hull once:
/// their areas add up to the hull's, and there are as many as any triangulation of these points has.
void CheckCoverage(const std::vector<TPlanePoint>& cloud, const std::vector<TPlanePoint>& hull,
                   std::span<const int> corners) {
    const auto fail = [](const std::string& why) { throw std::runtime_error("the hull is not covered: " + why); };
    const std::size_t triangles = corners.size() / 3;
    if (triangles != 2 * cloud.size() - hull.size() - 2)
        fail(std::to_string(triangles) + " triangles, and " + std::to_string(corners.size() % 3) + " corners more");
    std::vector<bool> used(cloud.size());
    double area = 0;
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        for (std::size_t corner = i; corner < i + 3; ++corner) {
            if (corners[corner] < 0 || corners[corner] >= std::ssize(cloud)) fail("a corner is no point");
            used[corners[corner]] = true;
        }
        area += std::abs(Cross(cloud[corners[i]], cloud[corners[i + 1]], cloud[corners[i + 2]])) / 2;
    }
    if (std::ranges::count(used, false) > 0) fail("points are left out");
    if (std::abs(area - Area(hull)) > 1e-9 * Area(hull)) fail("the triangles cover " + std::to_string(area));
}

/// The time of `build` and `free`, with the result checked in between.
double BuildAndFree(const std::function<void()>& build, const std::function<void()>& check,
                    const std::function<void()>& free) {
    const double time = Seconds(build);
    check();
    return time + Seconds(free);
}

/// Qhull's Delaunay triangulation, with its structures freed again.
class TQhullDelaunay {
public:
    TQhullDelaunay(const std::vector<TPlanePoint>& cloud, const std::vector<TPlanePoint>& hull)
        : cloud_(cloud), hull_(hull) {}

    double Cost() {
        return BuildAndFree([this] { Build(); }, [this] { Check(); }, [this] { Free(); });
    }

private:
    void Build() {
        qh_zero(&qh_, stderr);
        char options[] = "qhull d Qt Qbb";
        auto* const coordinates = const_cast<double*>(&cloud_.front().x);
        if (qh_new_qhull(&qh_, 2, kPoints, coordinates, False, options, nullptr, stderr) != 0)
            throw std::runtime_error("Qhull failed");
    }

    void Check() {
        qhT* const qh = &qh_;  // the name that Qhull's loops expect
        std::vector<int> corners;
        facetT* facet = nullptr;
        FORALLfacets {
            if (facet->upperdelaunay) continue;
            vertexT *vertex = nullptr, **vertexp = nullptr;
            FOREACHvertex_(facet->vertices) corners.push_back(qh_pointid(qh, vertex->point));
        }
        CheckCoverage(cloud_, hull_, corners);
    }

    void Free() {
        int leftBlocks = 0, leftBytes = 0;
        qh_freeqhull(&qh_, !qh_ALL);
        qh_memfreeshort(&qh_, &leftBlocks, &leftBytes);
    }

    const std::vector<TPlanePoint>&cloud_, &hull_;
    qhT qh_{};
};

void Measure(TFigure& figure) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate;
    std::vector<double> space(3 * kPoints);
    std::vector<TPlanePoint> plane(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        for (int axis = 0; axis < 3; ++axis) space[3 * i + axis] = coordinate(random);
        plane[i] = {space[3 * i], space[3 * i + 1]};
    }
    const std::vector<TPlanePoint> hull = ConvexHull(plane);
    TZylPointSet cloud(nullptr);
    cloud.SetArray(space, kPoints, 1, mdPoints);
    TQhullDelaunay qhull(plane, hull);
    figure.Compare(
        [&] {
            return BuildAndFree([&] { cloud.CalcTriangulation(); },
                                [&] { CheckCoverage(plane, hull, cloud.GetPrimitive(0)->Indices()); },
                                [&] { cloud.ClearPrimitives(); });
        },
        [&] { return qhull.Cost(); });
}

#else

void Measure(TFigure&) { throw ESkipped("libqhull-dev is not installed"); }

#endif

const bool registered = RegisterFigure("triangulation", 0.25, Measure);

}  // namespace
}  // namespace korvu
