#include <map>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

#include "objects/ZylMarchingCubes.h"

namespace korvu {
namespace {

TEST(MarchingCubes, TablesAreTheClassicOnesAndAgreeOnEveryCase) {
    std::uint32_t fnv1a = 0x811C9DC5;
    for (int index = 0; index < 256; ++index) {
        unsigned cut = 0;
        for (const std::int8_t edge : TriangleTable[index]) {
            fnv1a = (fnv1a ^ static_cast<std::uint8_t>(edge)) * 0x01000193;
            if (edge >= 0) cut |= 1U << edge;
        }
        EXPECT_EQ(cut, EdgeTable[index]) << "case " << index;
    }
    EXPECT_EQ(fnv1a, 0xB5361605);
    EXPECT_EQ(std::accumulate(EdgeTable.begin(), EdgeTable.end(), 0), 524160);
}

TEST(MarchingCubes, NoiseInsideAnEmptyBorderGivesAClosedSurfaceWithOnePointOnEachCutEdge) {
    constexpr int kWidth = 23, kHeight = 19, kDepth = 17;  // enough cubes to meet all 256 cases
    std::vector<double> values(kWidth * kHeight * kDepth);
    std::mt19937 random(1);
    for (int z = 1; z < kDepth - 1; ++z)
        for (int y = 1; y < kHeight - 1; ++y)
            for (int x = 1; x < kWidth - 1; ++x) values[x + kWidth * (y + kHeight * z)] = random() % 2;
    std::size_t cutEdges = 0;
    for (const std::size_t step : {1, kWidth, kWidth * kHeight})
        for (std::size_t i = step; i < values.size(); ++i) cutEdges += values[i] != values[i - step];

    const TIsosurface surface({values, kWidth, kHeight, kDepth, {kWidth - 1, kHeight - 1, kDepth - 1}}, 0.5);
    ASSERT_EQ(surface.PointCount(), cutEdges);
    std::vector<TZylMathVector> points(surface.PointCount());
    iArray indices(surface.IndexCount());
    surface.Write(points, {}, indices, 0);

    std::map<std::pair<int, int>, int> balance;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int from = indices[i], to = indices[i % 3 == 2 ? i - 2 : i + 1];
        ASSERT_LT(ZylMathVectorDist(points.at(from), points.at(to)), 1.5) << "an edge leaves its cube";
        balance[std::minmax(from, to)] += from < to ? 1 : -1;
    }
    for (const auto& [edge, crossings] : balance) ASSERT_EQ(crossings, 0);
}

}  // namespace
}  // namespace korvu
