#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

#include "objects/ZylCoincidence.h"

namespace korvu {
namespace {

using TPositions = std::vector<TZylMathVector>;

iArray Numbers(std::size_t count) {
    iArray numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

iArray Masters(const TPositions& positions) {
    iArray masters(positions.size(), -1);
    FindMasters(positions, Numbers(positions.size()), masters);
    return masters;
}

iArray MastersByAllPairs(const TPositions& positions) {
    iArray masters = Numbers(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const int a = masters[i], b = masters[j];
            if (a != b && Coincide(positions[i], positions[j]))
                std::ranges::replace(masters, std::max(a, b), std::min(a, b));
        }
    }
    return masters;
}

TPositions Cloud(int count, double centre, double radius) {
    std::mt19937 random(count);
    std::uniform_real_distribution coordinate(centre - radius, centre + radius);
    TPositions positions(count);
    for (TZylMathVector& p : positions) p = {coordinate(random), coordinate(random), coordinate(random)};
    return positions;
}

TEST(Coincidence, GroupsAsAComparisonOfAllPairsDoes) {
    for (const double centre : {0.0, -3.7, 1e9}) {
        for (const double radius : {0.002, 0.007, 0.009, 0.02}) {
            const TPositions positions = Cloud(1000, centre, radius);
            EXPECT_EQ(Masters(positions), MastersByAllPairs(positions)) << centre << " " << radius;
        }
    }
}

TEST(Coincidence, IsStrictAndUnharmedByWildCoordinates) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
    const TPositions positions{{0, 0, 0},          {tolerance, 0, 0},  {kNaN, 0, 0},   {kNaN, 0, 0},
                               {0, kInf, 0},       {0, kInf, 0},       {0x1p46, 0, 0}, {0x1p46, 0, 0},
                               {1e308, -1e308, 0}, {1e308, -1e308, 0}, {-0.0, 0, -0.0}};
    EXPECT_EQ(Masters(positions), (iArray{0, 1, 2, 3, 4, 5, 6, 6, 8, 8, 0}));
}

TEST(Coincidence, LeavesOtherPointsOut) {
    iArray masters(4, -1);
    FindMasters(TPositions(4), iArray{1, 3}, masters);
    EXPECT_EQ(masters, (iArray{-1, 1, -1, 1}));
}

// A quadratic search would run into the test's time limit.
TEST(Coincidence, CopesWithCrowds) {
    constexpr int kCrowd = 500'000;
    EXPECT_EQ(std::ranges::count(Masters(TPositions(2 * kCrowd)), 0), 2 * kCrowd);

    TPositions twoCrowds = Cloud(kCrowd, 0, 0.0002);
    for (const TZylMathVector& p : Cloud(kCrowd, 0.00141, 0.0002)) twoCrowds.push_back(p);
    const iArray masters = Masters(twoCrowds);
    EXPECT_EQ(std::ranges::count(masters, 0), kCrowd);
    EXPECT_EQ(std::ranges::count(masters, kCrowd), kCrowd);
}

TEST(PointFinder, FindsTheNewestPointWhileItGrows) {
    const TPositions positions = Cloud(2000, 0, 0.01);
    TPointFinder finder;
    for (int i = 0; i < std::ssize(positions); ++i) {
        int newest = i - 1;
        while (newest >= 0 && !Coincide(positions[newest], positions[i])) --newest;
        ASSERT_EQ(finder.Find(positions[i]), newest);
        finder.Add(positions[i], i);
    }
}

}  // namespace
}  // namespace korvu
