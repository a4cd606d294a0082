#include "host/Tessellator.h"

#include <deque>
#include <memory>
#include <new>

#include <GL/glu.h>

namespace korvu {
namespace {

using TCorner = std::array<GLdouble, 3>;

struct TJob {
    /// GLU holds on to the addresses of the corners, and a deque never moves them.
    std::deque<TCorner> Corners;
    TContours Primitives;
};

void OnBegin(GLenum, TJob* job) { job->Primitives.emplace_back(); }

void OnVertex(const TCorner* corner, TJob* job) {
    job->Primitives.back().push_back({static_cast<float>((*corner)[0]), static_cast<float>((*corner)[1])});
}

void OnCrossing(const GLdouble* position, void**, const GLfloat*, void** corner, TJob* job) {
    *corner = &job->Corners.emplace_back(TCorner{position[0], position[1], 0});
}

/// With a callback for edge flags, GLU gives separate triangles instead of fans and strips.
void OnEdgeFlag(GLboolean) {}

template <class... Args>
void SetCallback(GLUtesselator* tessellator, GLenum which, void (*callback)(Args...)) {
    gluTessCallback(tessellator, which, reinterpret_cast<_GLUfuncptr>(callback));
}

TContours Tessellate(const TContours& shape, bool boundaryOnly) {
    const std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> owner(gluNewTess(), gluDeleteTess);
    GLUtesselator* const tessellator = owner.get();
    if (!tessellator) throw std::bad_alloc();
    SetCallback(tessellator, GLU_TESS_BEGIN_DATA, OnBegin);
    SetCallback(tessellator, GLU_TESS_VERTEX_DATA, OnVertex);
    SetCallback(tessellator, GLU_TESS_COMBINE_DATA, OnCrossing);
    SetCallback(tessellator, GLU_TESS_EDGE_FLAG, OnEdgeFlag);
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tessellator, GLU_TESS_BOUNDARY_ONLY, boundaryOnly);
    gluTessNormal(tessellator, 0, 0, 1);

    TJob job;
    gluTessBeginPolygon(tessellator, &job);
    for (const TPlanePoints& contour : shape) {
        gluTessBeginContour(tessellator);
        for (const auto& [x, y] : contour) {
            TCorner& corner = job.Corners.emplace_back(TCorner{x, y, 0});
            gluTessVertex(tessellator, corner.data(), &corner);
        }
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    return std::move(job.Primitives);
}

}  // namespace

TContours BoundaryOf(const TContours& shape) { return Tessellate(shape, true); }

TPlanePoints TrianglesOf(const TContours& shape) {
    TPlanePoints triangles;
    for (const TPlanePoints& batch : Tessellate(shape, false))
        triangles.insert(triangles.end(), batch.begin(), batch.end());
    return triangles;
}

}  // namespace korvu
