#include <random>

#include "bench/Figure.h"
#include "objects/ZylPointSet.h"

#ifdef KORVU_HAVE_QHULL
#include <libqhull_r/libqhull_r.h>
#endif

namespace korvu {
namespace {

#ifdef KORVU_HAVE_QHULL

constexpr int kPoints = 100'000;

/// Nearly every point of a random cloud adds two triangles.
void CheckTriangleCount(int triangles) {
    if (triangles < 2 * kPoints - 200) throw std::runtime_error("the cloud is not covered");
}

void QhullDelaunay(std::vector<double>& plane) {
    qhT qh;
    qh_zero(&qh, stderr);
    char options[] = "qhull d Qt Qbb";
    const int error = qh_new_qhull(&qh, 2, kPoints, plane.data(), False, options, nullptr, stderr);
    const int facets = error ? 0 : qh.num_facets;
    int leftBlocks = 0, leftBytes = 0;
    qh_freeqhull(&qh, !qh_ALL);
    qh_memfreeshort(&qh, &leftBlocks, &leftBytes);
    CheckTriangleCount(facets);
}

void Measure(TFigure& figure) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate;
    std::vector<double> space(3 * kPoints), plane;
    for (std::size_t i = 0; i < space.size(); ++i) {
        space[i] = coordinate(random);
        if (i % 3 < 2) plane.push_back(space[i]);
    }
    TZylPointSet cloud(nullptr);
    cloud.SetArray(space, kPoints, 1, mdPoints);
    figure.Compare(Timed([&] { cloud.CalcTriangulation(); }), Timed([&] { QhullDelaunay(plane); }));
    CheckTriangleCount(cloud.GetPrimitive(0)->Count() / 3);
}

#else

void Measure(TFigure&) { throw ESkipped("libqhull-dev is not installed"); }

#endif

const bool registered = RegisterFigure("triangulation", 1.0, Measure);

}  // namespace
}  // namespace korvu
