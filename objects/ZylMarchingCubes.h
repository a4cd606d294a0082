#pragma once

// Isosurfaces after Lorensen and Cline. The corners and edges of a cube are numbered as in the classic tables:
//
//        7 ------ 6          edges 0 to 3 run round the bottom from corner 0, edges 4 to 7 round the top from
//       /|       /|    y     corner 4, and edges 8 to 11 rise from the corners 0 to 3
//      4 ------ 5 |    |
//      | 3 -----|-2    +-- x
//      |/       |/    /
//      0 ------ 1    z
//
// Bit k of a cube's index is set when the value at corner k lies below the iso value.

#include <array>
#include <cstdint>

#include "core/ZylMath.h"

namespace korvu {

/// By cube index: bit k is set when the surface cuts edge k.
extern const std::array<std::uint16_t, 256> EdgeTable;
/// By cube index: up to five triangles as triples of edge numbers, filled up with -1.
extern const std::int8_t TriangleTable[256][16];

/// A view of values on a regular grid that fills the box from the origin to `Size`.
struct TScalarGrid {
    /// Width · Height · Depth of them; x runs fastest, z slowest.
    std::span<const double> Values;
    /// Each at least 2.
    int Width = 0, Height = 0, Depth = 0;
    TZylMathVector Size;

    /// Where a node, or a place between nodes, lies in the box.
    TZylMathVector Position(const TZylMathVector& node) const {
        return {node.x / (Width - 1) * Size.x, node.y / (Height - 1) * Size.y, node.z / (Depth - 1) * Size.z};
    }
};

/// The surface on which a grid takes a value. It is counted first, so that it can be written straight into a mesh.
/// Each cut edge of the grid has one point. The triangles and the normals face the lower values.
class TIsosurface {
public:
    /// The grid's values must outlive the surface, unchanged.
    TIsosurface(const TScalarGrid& grid, double isoValue);

    std::size_t PointCount() const { return pointCount_; }
    std::size_t IndexCount() const { return indexCount_; }

    /// The spans have the sizes above, except that `normals` may be empty. The indices count from `firstPoint`.
    void Write(std::span<TZylMathVector> points, std::span<TZylMathVector> normals, std::span<int> indices,
               int firstPoint) const;

private:
    struct TCutCube {
        int X, Y, Z, Index;
    };
    class TWriter;

    void FindCutCubes(const std::uint8_t* back, const std::uint8_t* front, int z);

    TScalarGrid grid_;
    double isoValue_;
    std::vector<TCutCube> cubes_;
    std::size_t pointCount_ = 0, indexCount_ = 0;
};

}  // namespace korvu
