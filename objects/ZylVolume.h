#pragma once

#include "objects/ZylMarchingCubes.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// A grid of values that fills the box from the origin to `ObjSize`, shown as the surface on which they equal
/// `RefValue`. The surface faces the lower values, and follows a change of the grid or of `RefValue` at the next
/// render. Index list 0 holds its triangles, list 1 the nodes. Documents hold a volume, but cannot create one.
class TZylVolume : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    explicit TZylVolume(TComponent* owner);

    double RefValue() const { return refValue_; }
    void SetReference(double value);

    /// The nodes along X, Y and Z. Setting one clears the grid, also when the value is below 2 and so ignored.
    int GridWidth() const { return dims_[0]; }
    int GridHeight() const { return dims_[1]; }
    int GridDepth() const { return dims_[2]; }
    void SetGridWidth(int value) { SetGridDim(0, value); }
    void SetGridHeight(int value) { SetGridDim(1, value); }
    void SetGridDepth(int value) { SetGridDim(2, value); }
    /// Axis 0 is X. Raises EListError outside 0..2, and EMeshTooLarge for more nodes than an int can count.
    void SetGridDim(int axis, int value);

    /// The value of the node with the number x + GridWidth · (y + GridHeight · z). Where there is none, it reads as 0
    /// and is not set.
    double GetGrid(int x, int y, int z) const;
    void SetGrid(int x, int y, int z, double value);
    /// Sets every value to 0.
    void InitGrid();

    /// A change shows when the surface is next computed.
    TZylVector& ObjSize() { return objSize_; }
    const TZylVector& ObjSize() const { return objSize_; }

    /// The nodes are drawn too, as points.
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);

    /// A volume with a parent has no grid: it shows the parent's, in the parent's size, at its own `RefValue`.
    /// It is empty when the parent has none either. Without a parent again, it starts with a grid of zeros.
    TZylVolume* ParentVolume() const { return parent_.Get(); }
    void SetParent(TZylVolume* value);

    /// Says whether the surface must be computed again. Volumes that use this one's grid will be, in either case.
    void SetInvalid(bool value);
    /// Computes the surface now.
    void CalcCubes();
    /// Computes that of any volume from this one's grid.
    void CalcDestCubes(TZylVolume& dest);
    /// Replaces the mesh by the nodes alone.
    void AddPointGrid();

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylVolume)
    void InitPoints() override { CalcCubes(); }
    void DoRender(TZylCustomView* view) override;

private:
    TZylVolume& GridOwner() {
        TZylVolume* const parent = parent_.Get();
        return parent ? *parent : *this;
    }
    /// They take memory only from their first use on. A volume with a parent has none.
    std::span<double> Values();
    TScalarGrid Grid() { return {Values(), GridWidth(), GridHeight(), GridDepth(), objSize_.AsMathVector()}; }
    std::optional<std::size_t> NodeNumber(int x, int y, int z) const;
    /// Leaves no points and the two lists, empty.
    void ResetMesh();
    void AddNodes(const TScalarGrid& grid);
    void AddSurface(const TScalarGrid& grid);

    std::vector<double> values_;
    std::array<int, 3> dims_{10, 10, 10};
    double refValue_ = 0;
    bool showGrid_ = false;
    TZylVector objSize_{{1, 1, 1}};
    TWatchedLink<TZylVolume> parent_{[this] { InitGrid(); }};
    bool invalid_ = true;
    /// Counts the calls of SetInvalid.
    std::uint64_t changes_ = 0;
    /// That of the grid's owner when the surface was computed.
    std::uint64_t changesSeen_ = 0;
};

}  // namespace korvu
