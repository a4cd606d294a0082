#include "objects/ZylCustomObj.h"

#include <algorithm>

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZylCustomObj::Class()});

}  // namespace

int TZylPrimitiveInterface::PointAt(int corner) const {
    const TZylPrimitiveArray* const list = mesh_.GetPrimitive(list_);
    if (!list || corner < 1 || corner > corners_ || first_ + corner > list->Count()) return -1;
    return list->GetIndices(first_ + corner - 1);
}

const TClass& TZylCustomObj::Class() {
    using T = TZylCustomObj;
    static const TPublished table[] = {Event("OnConstruct", &T::OnConstruct)};
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylCustomObj", table);
    return info;
}

TZylCustomObj::TZylCustomObj(TComponent* owner) : TZylPrimitiveObj(owner) { SetStoreMode(smAll); }

void TZylCustomObj::InitPrimitives() {
    Points().Define({daFlag});
    SetStoreMode(smAll);
    const TLink<TZylCustomObj> self(this);
    Raise(OnConstruct, this);
    if (!self) return;
    weld_ = {};  // most meshes get no further face, and the index is about as large as the points
    if (AutoCalcNormals()) CalcNormals();
}

void TZylCustomObj::AddTriangle(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c) {
    AddFace(GL_TRIANGLES, {a, b, c});
}

void TZylCustomObj::AddQuad(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c,
                            const TZylMathVector& d) {
    AddFace(GL_QUADS, {a, b, c, d});
}

void TZylCustomObj::AddFace(int type, std::initializer_list<TZylMathVector> corners) {
    TZylPrimitiveArray& list = GetPrimitiveArray(type);
    for (const TZylMathVector& corner : corners) list.AddIndex(GetPointIndex(corner));
}

int TZylCustomObj::GetPointIndex(const TZylMathVector& v) {
    UpdateWeldIndex();
    if (const int found = weld_.Finder.Find(v); found >= 0) return found;
    const int point = Points().Add(v, ZEROVEC, ZEROVEC);
    CalcTexturePoint(point);
    Points().SetFlag(point, SharedPosition, true);
    return point;
}

void TZylCustomObj::CloseEdges() {
    UpdateWeldIndex();
    const int count = Points().Count();
    for (int point = weld_.Closed; point < count; ++point) Points().SetFlag(point, WeldBarrier, true);
    weld_ = {.Revision = Points().Revision(), .Closed = count, .Seen = count};
}

// The index trusts the store's Revision. While it stands, the points seen are where they were and so are the
// barriers among them, and only the points added since need a look; that holds because what GetPointIndex does to
// the store (adding a point, giving it texture coordinates and SharedPosition) leaves the revision as it is. Any other
// change to the store starts the index again.
void TZylCustomObj::UpdateWeldIndex() {
    const TZylPrimitivePoints& points = Points();
    if (weld_.Revision != points.Revision()) weld_ = {.Revision = points.Revision()};

    // A new point may weld only to those after the last barrier; when a barrier is among the new points, the
    // finder starts again after it.
    int first = points.Count();
    while (first > weld_.Seen && !points.GetFlag(first - 1, WeldBarrier)) --first;
    if (first > weld_.Seen) weld_.Finder = TPointFinder();
    for (int point = first; point < points.Count(); ++point) weld_.Finder.Add(points.GetVector(point), point);
    weld_.Seen = points.Count();
}

TZylPrimitiveInterface* TZylCustomObj::GetInterface(int index, int primitiveType) {
    int list = 0;
    while (list < PrimitiveCount() && GetPrimitive(list)->Type() != primitiveType) ++list;
    if (list == PrimitiveCount()) return nullptr;

    const int corners = primitiveType == GL_TRIANGLES ? 3 : primitiveType == GL_QUADS ? 4 : 0;
    const int before = std::max(index, 1) - 1;
    if (corners > 0 && before >= GetPrimitive(list)->Count() / corners) return nullptr;
    face_.corners_ = corners;
    face_.list_ = list;
    face_.first_ = before * corners;
    return &face_;
}

}  // namespace korvu
