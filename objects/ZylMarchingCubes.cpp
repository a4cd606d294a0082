#include "objects/ZylMarchingCubes.h"

#include <algorithm>
#include <bit>

namespace korvu {
namespace {

struct TNode {
    int X, Y, Z;
};

constexpr TNode kCorners[8] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};

constexpr int kEdgeCount = 12;
constexpr std::pair<int, int> kEdges[kEdgeCount] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

/// The edges that a cube shares with no earlier one, by whether it has a neighbour before it in x, y and z.
constexpr unsigned CreateEdges[2][2][2] = {{{0xFFF, 0x3BB}, {0xFF0, 0x3B0}}, {{0x677, 0x233}, {0x670, 0x230}}};

unsigned NewCutEdges(int x, int y, int z, int index) { return EdgeTable[index] & CreateEdges[x > 0][y > 0][z > 0]; }

/// An edge as the grid knows it: by its lower node and its axis.
struct TGridEdge {
    TNode From;
    int Axis;
};

constexpr auto kGridEdges = [] {
    std::array<TGridEdge, kEdgeCount> edges{};
    for (int edge = 0; edge < kEdgeCount; ++edge) {
        const TNode a = kCorners[kEdges[edge].first], b = kCorners[kEdges[edge].second];
        edges[edge] = {{a.X & b.X, a.Y & b.Y, a.Z & b.Z}, (a.Y ^ b.Y) + 2 * (a.Z ^ b.Z)};
    }
    return edges;
}();

std::span<const std::int8_t> TriangleEdges(int index) {
    return {TriangleTable[index], std::ranges::find(TriangleTable[index], -1)};
}

/// How much the values fall in one cell, at node i of a row of `count` whose values lie `stride` apart.
double Descent(const double* value, std::ptrdiff_t stride, int i, int count) {
    if (i == 0) return value[0] - value[stride];
    if (i == count - 1) return value[-stride] - value[0];
    return (value[-stride] - value[stride]) / 2;
}

/// Zero along an axis on which the box is flat.
TZylMathVector CellsPerUnit(const TScalarGrid& grid) {
    TZylMathVector cells = grid.Position({1, 1, 1});
    for (const auto axis : kAxes) cells.*axis = cells.*axis != 0 ? 1 / cells.*axis : 0;
    return cells;
}

}  // namespace

constexpr std::array<std::uint16_t, 256> EdgeTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (int index = 0; index < 256; ++index)
        for (int edge = 0; edge < kEdgeCount; ++edge)
            table[index] |= ((index >> kEdges[edge].first ^ index >> kEdges[edge].second) & 1) << edge;
    return table;
}();

TIsosurface::TIsosurface(const TScalarGrid& grid, double isoValue) : grid_(grid), isoValue_(isoValue) {
    const std::size_t layerSize = static_cast<std::size_t>(grid.Width) * grid.Height;
    std::vector<std::uint8_t> back(layerSize), front(layerSize);
    for (int z = 0; z < grid.Depth; ++z) {
        std::swap(back, front);
        std::ranges::transform(grid.Values.subspan(z * layerSize, layerSize), front.begin(),
                               [=](double value) { return value < isoValue; });
        if (z > 0) FindCutCubes(back.data(), front.data(), z - 1);
    }
}

/// `back` and `front` hold 1 for each node of the layers z and z + 1 that lies below the iso value.
void TIsosurface::FindCutCubes(const std::uint8_t* back, const std::uint8_t* front, int z) {
    const int width = grid_.Width;
    std::vector<std::uint8_t> indices(width - 1);
    for (int y = 0; y < grid_.Height - 1; ++y, back += width, front += width) {
        // A loop of its own, without branches, is one that the compiler can vectorise.
        for (int x = 0; x < width - 1; ++x)
            indices[x] = front[x] | front[x + 1] << 1 | back[x + 1] << 2 | back[x] << 3 | front[x + width] << 4 |
                         front[x + width + 1] << 5 | back[x + width + 1] << 6 | back[x + width] << 7;
        for (int x = 0; x < width - 1; ++x) {
            const int index = indices[x];
            if (EdgeTable[index] == 0) continue;
            cubes_.push_back({x, y, z, index});
            pointCount_ += std::popcount(NewCutEdges(x, y, z, index));
            indexCount_ += TriangleEdges(index).size();
        }
    }
}

class TIsosurface::TWriter {
public:
    TWriter(const TIsosurface& surface, std::span<TZylMathVector> points, std::span<TZylMathVector> normals,
            std::span<int> indices, int firstPoint)
        : grid_(surface.grid_),
          cellsPerUnit_(CellsPerUnit(grid_)),
          isoValue_(surface.isoValue_),
          points_(points),
          normals_(normals),
          nextIndex_(indices.begin()),
          firstPoint_(firstPoint),
          edgePoints_(2 * static_cast<std::size_t>(grid_.Width) * grid_.Height) {}

    void ProcessCube(const TCutCube& cube) {
        for (unsigned edges = NewCutEdges(cube.X, cube.Y, cube.Z, cube.Index); edges != 0; edges &= edges - 1) {
            const int edge = std::countr_zero(edges);
            EdgePoint(cube, edge) = CalcPoint(Corner(cube, kEdges[edge].first), Corner(cube, kEdges[edge].second));
        }
        for (const std::int8_t edge : TriangleEdges(cube.Index)) *nextIndex_++ = EdgePoint(cube, edge);
    }

private:
    static TNode Corner(const TCutCube& cube, int corner) {
        return {cube.X + kCorners[corner].X, cube.Y + kCorners[corner].Y, cube.Z + kCorners[corner].Z};
    }
    std::size_t Offset(int x, int y, int z) const {
        return x + grid_.Width * (y + static_cast<std::size_t>(grid_.Height) * z);
    }
    double Value(int x, int y, int z) const { return grid_.Values[Offset(x, y, z)]; }

    int& EdgePoint(const TCutCube& cube, int edge) {
        const auto& [from, axis] = kGridEdges[edge];
        return edgePoints_[Offset(cube.X + from.X, cube.Y + from.Y, (cube.Z + from.Z) & 1)][axis];
    }

    int CalcPoint(const TNode& a, const TNode& b) {
        const double start = Value(a.X, a.Y, a.Z), share = (isoValue_ - start) / (Value(b.X, b.Y, b.Z) - start);
        const auto blend = [=](const TZylMathVector& from, const TZylMathVector& to) {
            return from + share * (to - from);
        };
        points_[written_] = grid_.Position(blend(ToVec(a.X, a.Y, a.Z), ToVec(b.X, b.Y, b.Z)));
        if (!normals_.empty()) normals_[written_] = blend(CalcGridNormal(a), CalcGridNormal(b));
        return firstPoint_ + written_++;
    }

    TZylMathVector CalcGridNormal(const TNode& node) const {
        const auto [x, y, z] = node;
        const double* const value = &grid_.Values[Offset(x, y, z)];
        return Normalized(
            {Descent(value, 1, x, grid_.Width) * cellsPerUnit_.x,
             Descent(value, grid_.Width, y, grid_.Height) * cellsPerUnit_.y,
             Descent(value, std::ptrdiff_t{grid_.Width} * grid_.Height, z, grid_.Depth) * cellsPerUnit_.z});
    }

    const TScalarGrid grid_;
    const TZylMathVector cellsPerUnit_;
    const double isoValue_;
    const std::span<TZylMathVector> points_, normals_;
    std::span<int>::iterator nextIndex_;
    const int firstPoint_;
    int written_ = 0;
    /// For each node of two layers, which take turns: the points on its edges along x, y and z.
    std::vector<std::array<int, 3>> edgePoints_;
};

void TIsosurface::Write(std::span<TZylMathVector> points, std::span<TZylMathVector> normals, std::span<int> indices,
                        int firstPoint) const {
    TWriter writer(*this, points, normals, indices, firstPoint);
    for (const TCutCube& cube : cubes_) writer.ProcessCube(cube);
}

}  // namespace korvu
