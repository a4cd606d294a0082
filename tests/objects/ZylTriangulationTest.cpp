#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include <gmock/gmock.h>

#include "objects/ZylTriangulation.h"

namespace korvu {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Clouds have whole coordinates, so that the checks need no rounding.
using TSpot = std::pair<std::int64_t, std::int64_t>;
using TCloud = std::vector<TSpot>;
__extension__ using TWide = __int128;

TWide DoubledArea(const TSpot& a, const TSpot& b, const TSpot& c) {
    return TWide{b.first - a.first} * (c.second - a.second) - TWide{b.second - a.second} * (c.first - a.first);
}

TWide DoubledHullArea(TCloud cloud) {
    TWide area = 0;
    std::ranges::sort(cloud);
    for (int half = 0; half < 2; ++half, std::ranges::reverse(cloud)) {
        TCloud chain;
        for (const TSpot& spot : cloud) {
            while (chain.size() > 1 && DoubledArea(chain.end()[-2], chain.back(), spot) <= 0) chain.pop_back();
            chain.push_back(spot);
        }
        for (std::size_t i = 1; i < chain.size(); ++i) area += DoubledArea({}, chain[i - 1], chain[i]);
    }
    return area;
}

/// Positive triangles whose open edges all lie on the hull cover it evenly; their area tells that they do so once.
void ExpectExactCover(const TCloud& cloud, int binaryExponent = 0) {
    std::vector<TZylMathVector> points;
    for (const auto& [x, y] : cloud) points.push_back({std::ldexp(x, binaryExponent), std::ldexp(y, binaryExponent)});
    const iArray indices = Triangulate(points);

    TWide area = 0;
    std::set<std::pair<int, int>> edges;
    for (auto corner = indices.begin(); corner != indices.end(); corner += 3) {
        const TWide triangle = DoubledArea(cloud[corner[0]], cloud[corner[1]], cloud[corner[2]]);
        ASSERT_TRUE(triangle > 0);
        area += triangle;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(edges.emplace(corner[i], corner[(i + 1) % 3]).second);
    }
    ASSERT_TRUE(area == DoubledHullArea(cloud));
    for (const auto& [from, to] : edges) {
        if (edges.contains({to, from})) continue;
        for (const TSpot& spot : cloud) ASSERT_TRUE(DoubledArea(cloud[from], cloud[to], spot) >= 0);
    }
    const std::size_t distinct = area == 0 ? 0 : std::set(cloud.begin(), cloud.end()).size();
    EXPECT_EQ(std::set(indices.begin(), indices.end()).size(), distinct);
}

TCloud RandomCloud(std::mt19937_64& random, int count, std::int64_t range) {
    std::uniform_int_distribution<std::int64_t> coordinate(-range, range);
    TCloud cloud(count);
    for (TSpot& spot : cloud) spot = {coordinate(random), coordinate(random)};
    return cloud;
}

TEST(Triangulation, CoversRandomCloudsFromCrowdedGridsToGeneralPosition) {
    std::mt19937_64 random(1);
    for (const std::int64_t range : {1LL, 2LL, 5LL, 30LL, 1LL << 52})
        for (const int count : {3, 4, 5, 6, 9, 20, 100, 2000})
            for (int round = 0; round < 2 + 200 / count; ++round) ExpectExactCover(RandomCloud(random, count, range));
}

TEST(Triangulation, JudgesNearlyCollinearPointsExactlyAtEveryScale) {
    std::mt19937_64 random(2);
    for (const int binaryExponent : {0, -1074, -560, 460, 971}) {
        for (int round = 0; round < 20; ++round) {
            TCloud cloud = RandomCloud(random, 60, 2);
            for (auto& [x, y] : cloud) {
                const auto step = static_cast<std::int64_t>(random() % 9) - 4;
                x += step * 1'000'000'000'000'037, y += step * 700'000'000'000'001;
            }
            ExpectExactCover(cloud, binaryExponent);
        }
    }
}

TEST(Triangulation, PeelsTheFarthestPointFirst) {
    const TZylMathVector kite[] = {{0, -1}, {5, 0}, {0, 1}, {-1, 0}};
    const iArray indices = Triangulate(kite);
    ASSERT_EQ(indices.size(), 6U);
    EXPECT_THAT(std::span(indices).first(3), ElementsAre(0, 1, 2));
}

TEST(Triangulation, LeavesOutWhatHasNoArea) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    using TPoints = std::vector<TZylMathVector>;
    for (const TPoints& points : {TPoints(), TPoints(5), TPoints{{0, 0}, {3, 3}, {1, 1}, {2, 2, 7}},
                                  TPoints{{0, 0}, {1, 0}, {0, kInfinity}, {std::nan(""), 1}}})
        EXPECT_THAT(Triangulate(points), IsEmpty());
}

}  // namespace
}  // namespace korvu
