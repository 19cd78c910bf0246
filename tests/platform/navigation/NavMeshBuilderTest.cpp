#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

namespace sf::test {
namespace {

// Builds of a field seen before come from the kept tiles: the same bytes, owned by each caller
// (the mesh frees what it takes), and an obstacle set seen first is built, not served stale.
TEST(NavMeshBuilder, ATileBuiltAgainIsAnEqualCopyAndNewObstaclesBuildAnew) {
    nav::FieldSettings s;
    s.minX = -1.6f;
    s.maxX = 1.6f;
    s.minZ = -1.6f;
    s.maxZ = 1.6f;
    const std::vector<nav::GroundBox> open;
    const std::vector<nav::GroundBox> blocked{{-0.5f, -0.5f, 0.5f, 0.5f}};

    nav::TileData first = nav::BuildTile(s, open, 0, 0);
    nav::TileData again = nav::BuildTile(s, open, 0, 0);
    ASSERT_NE(first.data, nullptr);
    ASSERT_NE(again.data, nullptr);
    EXPECT_NE(first.data, again.data);
    ASSERT_EQ(first.size, again.size);
    EXPECT_EQ(std::memcmp(first.data, again.data, static_cast<size_t>(first.size)), 0);
    nav::FreeTile(first);  // the copy lives on
    nav::TileData third = nav::BuildTile(s, open, 0, 0);
    ASSERT_EQ(third.size, again.size);
    EXPECT_EQ(std::memcmp(third.data, again.data, static_cast<size_t>(again.size)), 0);

    nav::TileData withBox = nav::BuildTile(s, blocked, 0, 0);
    ASSERT_NE(withBox.data, nullptr);
    EXPECT_FALSE(withBox.size == again.size &&
                 std::memcmp(withBox.data, again.data, static_cast<size_t>(again.size)) == 0);
    for (nav::TileData* t : {&again, &third, &withBox}) nav::FreeTile(*t);
}

}  // namespace
}  // namespace sf::test
