#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/navigation/AgentGrid.h"

namespace sf::test {
namespace {

// Checks every point's nearest against a search of every point, ties by index, for several
// numbers wanted and several first guesses of how far to look: too near (it has to grow), about
// right, past the range, and nonsense. None may change what is found.
void ExpectNearestOfEveryPoint(const std::vector<Vector2>& points, float cell, float range) {
    const float guesses[] = {0, 1e-3f, 0.7f, 50, -1, std::numeric_limits<float>::quiet_NaN()};
    AgentGrid grid;
    grid.Build(points, cell);
    for (int self = 0; self < static_cast<int>(points.size()); ++self) {
        const Vector2 p = points[static_cast<std::size_t>(self)];
        for (int wanted : {1, 8, 16}) {
            std::vector<AgentGrid::Near> expected;
            for (int j = 0; j < static_cast<int>(points.size()); ++j) {
                const float d = (points[static_cast<std::size_t>(j)] - p).sqrMagnitude();
                if (j != self && d < range * range) expected.push_back({d, j});
            }
            std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
                return a.distSq != b.distSq ? a.distSq < b.distSq : a.index < b.index;
            });
            expected.resize(std::min(expected.size(), static_cast<std::size_t>(wanted)));
            for (float guess : guesses) {
                AgentGrid::Near got[16];
                const int n = grid.Nearest(p, range, self, wanted, got, guess);
                ASSERT_EQ(n, static_cast<int>(expected.size()))
                    << "cell " << cell << " point " << self << " wanted " << wanted << " guess " << guess;
                for (int k = 0; k < n; ++k) {
                    ASSERT_EQ(got[k].index, expected[static_cast<std::size_t>(k)].index)
                        << "cell " << cell << " point " << self << " wanted " << wanted << " guess " << guess;
                }
            }
        }
    }
}

// A dense crowd with stacked points, in cells of several sizes, and again with a far straggler and
// points that are not finite (which make the cells much larger).
TEST(AgentGrid, NearestMatchesASearchOfEveryPoint) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-6, 6);
    std::vector<Vector2> points;
    for (int i = 0; i < 400; ++i) points.push_back({coord(rng), coord(rng)});
    for (int i = 0; i < 6; ++i) points.push_back({1, 1});  // equal distances: order by index
    for (float cell : {0.3f, 1.0f}) ExpectNearestOfEveryPoint(points, cell, 2);
    points.push_back({5000, -3000});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0});
    // Two at infinity: their difference is not a number, with its sign bit set.
    points.push_back({std::numeric_limits<float>::infinity(), 0});
    points.push_back({std::numeric_limits<float>::infinity(), 0});
    ExpectNearestOfEveryPoint(points, 0.5f, 2);
}

// A small group whose grid is a few cells: a search still short of the range covers every cell
// and looks no wider, yet must find the one in the far corner that is within range.
TEST(AgentGrid, NearestInAGroupSmallerThanTheRange) {
    const std::vector<Vector2> points = {{0, 0}, {0.3f, 0}, {0, 0.3f}, {1.5f, 1.2f}};
    for (float cell : {0.5f, 1.0f}) ExpectNearestOfEveryPoint(points, cell, 2);
}

// A range that is not a number finds nothing; an endless one finds the nearest of all, and
// neither keeps the search growing for ever.
TEST(AgentGrid, RangeThatIsNotFiniteEnds) {
    const std::vector<Vector2> points = {{0, 0}, {3, 0}, {0, 40}, {-100, 5}};
    AgentGrid grid;
    grid.Build(points, 0.5f);
    AgentGrid::Near got[4];
    EXPECT_EQ(grid.Nearest({0, 0}, std::numeric_limits<float>::quiet_NaN(), 0, 4, got, 0.5f), 0);
    ASSERT_EQ(grid.Nearest({0, 0}, std::numeric_limits<float>::infinity(), 0, 2, got, 0.5f), 2);
    EXPECT_EQ(got[0].index, 1);
    EXPECT_EQ(got[1].index, 2);
}

}  // namespace
}  // namespace sf::test
