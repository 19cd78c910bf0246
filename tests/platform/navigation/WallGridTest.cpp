#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "platform/navigation/WallGrid.h"

namespace sf::test {
namespace {

// Every wall whose bounds come within reach is visited exactly once and no other, for bodies in
// the open, among the walls, at the grid's edge, far off and not a number.
TEST(WallGrid, VisitsEachWallWithinReachOnce) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-10, 10), along(-3, 3);
    std::vector<WallSegment> walls;
    for (int i = 0; i < 60; ++i) {
        const Vector2 a{coord(rng), coord(rng)};
        walls.push_back({a, a + Vector2{along(rng), along(rng) * 0.2f}, {0, 1}});
    }
    WallGrid grid;
    grid.Build(walls, 1.0f);
    std::vector<Vector2> bodies = {{30, 30}, {-10.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (int i = 0; i < 300; ++i) bodies.push_back({coord(rng) * 1.2f, coord(rng) * 1.2f});
    for (const Vector2 p : bodies) {
        for (float reach : {0.1f, 0.6f, 2.5f}) {
            std::vector<int> visits(walls.size(), 0);
            grid.ForEachNear(p, reach, [&](const WallSegment& w) {
                const auto same = [&](const WallSegment& v) { return v.a == w.a && v.b == w.b; };
                ++visits[static_cast<std::size_t>(std::find_if(walls.begin(), walls.end(), same) - walls.begin())];
            });
            for (std::size_t k = 0; k < walls.size(); ++k) {
                const WallSegment& w = walls[k];
                const bool near = std::min(w.a.x, w.b.x) <= p.x + reach && std::max(w.a.x, w.b.x) >= p.x - reach &&
                                  std::min(w.a.y, w.b.y) <= p.y + reach && std::max(w.a.y, w.b.y) >= p.y - reach;
                ASSERT_EQ(visits[k], near ? 1 : 0) << "wall " << k << " body " << p.x << "," << p.y << " reach " << reach;
            }
        }
    }
}

}  // namespace
}  // namespace sf::test
