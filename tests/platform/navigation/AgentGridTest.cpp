#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/navigation/AgentGrid.h"

namespace sf::test {
namespace {

// The grid's nearest points are exactly those a search of every point finds, ties by index,
// in a dense crowd with stacked points, a far straggler and a point that is not a number.
TEST(AgentGrid, NearestMatchesASearchOfEveryPoint) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-6, 6);
    std::vector<Vector2> points;
    for (int i = 0; i < 400; ++i) points.push_back({coord(rng), coord(rng)});
    for (int i = 0; i < 6; ++i) points.push_back({1, 1});  // equal distances: order by index
    points.push_back({5000, -3000});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0});
    AgentGrid grid;
    grid.Build(points, 0.5f);
    const float range = 2;
    for (int self = 0; self < static_cast<int>(points.size()); ++self) {
        for (int wanted : {1, 8, 16}) {
            const Vector2 p = points[static_cast<std::size_t>(self)];
            std::vector<AgentGrid::Near> expected;
            for (int j = 0; j < static_cast<int>(points.size()); ++j) {
                const float d = (points[static_cast<std::size_t>(j)] - p).sqrMagnitude();
                if (j != self && d < range * range) expected.push_back({d, j});
            }
            std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
                return a.distSq != b.distSq ? a.distSq < b.distSq : a.index < b.index;
            });
            expected.resize(std::min(expected.size(), static_cast<std::size_t>(wanted)));
            AgentGrid::Near got[16];
            const int n = grid.Nearest(p, range, self, wanted, got);
            ASSERT_EQ(n, static_cast<int>(expected.size())) << "point " << self;
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(got[k].index, expected[static_cast<std::size_t>(k)].index) << "point " << self;
            }
        }
    }
}

}  // namespace
}  // namespace sf::test
