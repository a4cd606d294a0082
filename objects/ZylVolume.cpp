#include "objects/ZylVolume.h"

#include <limits>

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kObjectsPage, {&TZylVolume::Class()});

constexpr int kSurfaceList = 0, kNodeList = 1;

double NodeCount(const std::array<int, 3>& dims) { return static_cast<double>(dims[0]) * dims[1] * dims[2]; }

/// What lies behind the first so many entries of an array of a store, which may not exist.
std::span<TZylMathVector> Behind(int count, std::span<TZylMathVector> array) {
    return array.empty() ? array : array.subspan(count);
}

}  // namespace

const TClass& TZylVolume::Class() {
    using T = TZylVolume;
    static const TPublished table[] = {
        Property("RefValue", &T::RefValue, &T::SetReference),
        Property("GridWidth", &T::GridWidth, &T::SetGridWidth),
        Property("GridHeight", &T::GridHeight, &T::SetGridHeight),
        Property("GridDepth", &T::GridDepth, &T::SetGridDepth),
        Nested("ObjSize", &T::ObjSize),
        Property("ShowGrid", &T::ShowGrid, &T::SetShowGrid),
        Reference("ParentVolume", &T::ParentVolume, &T::SetParent),
        Property("AutoCalcNormals", &T::AutoCalcNormals, &T::SetAutoCalcNormals),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylVolume", table);
    return info;
}

TZylVolume::TZylVolume(TComponent* owner) : TZylPrimitiveObj(owner) {
    SetStoreMode(smAll);
    ResetMesh();
    InitGrid();
}

void TZylVolume::SetReference(double value) {
    if (Store(refValue_, value)) SetInvalid(true);
}

void TZylVolume::SetGridDim(int axis, int value) {
    CheckIndex(axis, dims_.size());
    auto dims = dims_;
    if (value > 1) dims[axis] = value;
    if (NodeCount(dims) > std::numeric_limits<int>::max()) throw EMeshTooLarge("The grid has too many nodes.");
    dims_ = dims;
    InitGrid();
}

std::optional<std::size_t> TZylVolume::NodeNumber(int x, int y, int z) const {
    const std::int64_t number = x + GridWidth() * (y + std::int64_t{GridHeight()} * z);
    if (number < 0 || parent_ || number >= NodeCount(dims_)) return std::nullopt;
    return number;
}

double TZylVolume::GetGrid(int x, int y, int z) const {
    const auto node = NodeNumber(x, y, z);
    return node && !values_.empty() ? values_[*node] : 0;
}

void TZylVolume::SetGrid(int x, int y, int z, double value) {
    const auto node = NodeNumber(x, y, z);
    if (!node) return;
    Values()[*node] = value;
    SetInvalid(true);
}

std::span<double> TZylVolume::Values() {
    if (values_.empty() && !parent_) values_.resize(static_cast<std::size_t>(NodeCount(dims_)));
    return values_;
}

void TZylVolume::InitGrid() {
    SetInvalid(true);
    values_ = std::vector<double>();
    if (showGrid_) AddPointGrid();
}

void TZylVolume::SetShowGrid(bool value) {
    showGrid_ = value;
    SetInvalid(true);
    if (value)
        AddPointGrid();
    else if (auto* const nodes = GetPrimitive(kNodeList))
        nodes->SetEnabled(false);
}

void TZylVolume::SetParent(TZylVolume* value) {
    parent_ = value;
    InitGrid();
}

void TZylVolume::SetInvalid(bool value) {
    invalid_ = value;
    ++changes_;
}

void TZylVolume::CalcCubes() { GridOwner().CalcDestCubes(*this); }

void TZylVolume::CalcDestCubes(TZylVolume& dest) {
    dest.ResetMesh();
    if (!parent_) {
        if (dest.showGrid_) dest.AddNodes(Grid());
        dest.AddSurface(Grid());
    }
    dest.SetInvalid(false);
    dest.changesSeen_ = dest.GridOwner().changes_;
    dest.SetInited(true);
}

void TZylVolume::AddPointGrid() {
    ResetMesh();
    // A form sets one dimension after the other; the first frame then adds the nodes.
    if (!GridOwner().parent_ && !ComponentState().Contains(csLoading)) AddNodes(GridOwner().Grid());
}

void TZylVolume::ResetMesh() {
    ClearPoints();
    Points().Define({daVertex});
    // The lists stay, with whatever look the program has given them.
    for (const auto& [position, type] : {std::pair(kSurfaceList, GL_TRIANGLES), std::pair(kNodeList, GL_POINTS)}) {
        TZylPrimitiveArray& list = position < PrimitiveCount() ? *GetPrimitive(position) : NewPrimitiveArray(type);
        list.SetCount(0);
        list.SetType(type);
    }
}

void TZylVolume::AddNodes(const TScalarGrid& grid) {
    Points().SetSize(CheckedPointCount(grid.Values.size()));
    for (int z = 0; z < grid.Depth; ++z)
        for (int y = 0; y < grid.Height; ++y)
            for (int x = 0; x < grid.Width; ++x) Points().Add(grid.Position(ToVec(x, y, z)), ZEROVEC, ZEROVEC);
    GetPrimitive(kNodeList)->AddRange(0, Points().Count());
    GetPrimitive(kNodeList)->SetEnabled(true);
}

void TZylVolume::AddSurface(const TScalarGrid& grid) {
    const TIsosurface surface(grid, refValue_);
    const int first = Points().Count();
    Points().SetCount(CheckedPointCount(first + surface.PointCount()));
    TZylPrimitiveArray& triangles = *GetPrimitive(kSurfaceList);
    triangles.SetCount(static_cast<int>(surface.IndexCount()));
    const auto normals = AutoCalcNormals() ? Points().EditNormals() : std::span<TZylMathVector>();
    surface.Write(Behind(first, Points().EditPositions()), Behind(first, normals), triangles.EditIndices(), first);
}

void TZylVolume::DoRender(TZylCustomView* view) {
    if (GridOwner().invalid_) GridOwner().CalcCubes();
    if (invalid_ || (parent_ && changesSeen_ != GridOwner().changes_)) CalcCubes();
    TZylPrimitiveObj::DoRender(view);
}

}  // namespace korvu
