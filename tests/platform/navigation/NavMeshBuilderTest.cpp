#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

namespace sf::test {
namespace {

// Ground of 2 halfX by 2 halfZ round the origin.
nav::FieldSettings Field(float halfX, float halfZ) {
    nav::FieldSettings s;
    s.minX = -halfX;
    s.maxX = halfX;
    s.minZ = -halfZ;
    s.maxZ = halfZ;
    return s;
}

// Builds of a field seen before come from the kept tiles: the same bytes, owned by each caller
// (the mesh frees what it takes), and an obstacle set seen first is built, not served stale.
TEST(NavMeshBuilder, ATileBuiltAgainIsAnEqualCopyAndNewObstaclesBuildAnew) {
    const nav::FieldSettings s = Field(1.6f, 1.6f);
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

// Tiles built on several threads come back in the order asked, each where it belongs, with the
// bytes one thread builds; a tile with nothing walkable is left out of the whole field.
TEST(NavMeshBuilder, TilesOnSeveralThreadsComeInOrderWithTheSameBytes) {
    nav::FieldSettings s = Field(4, 3);
    s.tileCells = 16;
    // The middle tiles are blocked whole.
    const std::vector<nav::GroundBox> blocked{{-0.8f, -3.5f, 0.8f, 3.5f}, {2, 1, 3, 2}};
    std::vector<nav::TileData> one = nav::BuildAllTiles(s, blocked, 1);
    std::vector<nav::TileData> many = nav::BuildAllTiles(s, blocked, 4);
    ASSERT_LT(one.size(), static_cast<std::size_t>(s.tilesX() * s.tilesZ()));
    ASSERT_EQ(one.size(), many.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].tx, many[i].tx);
        EXPECT_EQ(one[i].tz, many[i].tz);
        ASSERT_EQ(one[i].size, many[i].size);
        EXPECT_EQ(std::memcmp(one[i].data, many[i].data, static_cast<size_t>(one[i].size)), 0);
        if (i > 0) {
            EXPECT_LT(one[i - 1].tz * 100 + one[i - 1].tx, one[i].tz * 100 + one[i].tx);
        }
    }
    const std::vector<std::pair<int, int>> where{{2, 1}, {0, 0}, {1, 2}};
    std::vector<nav::TileData> asked = nav::BuildTiles(s, blocked, where, 3);
    ASSERT_EQ(asked.size(), where.size());
    for (std::size_t i = 0; i < where.size(); ++i) {
        EXPECT_EQ(asked[i].tx, where[i].first);
        EXPECT_EQ(asked[i].tz, where[i].second);
    }
    nav::FreeTiles(one);
    nav::FreeTiles(many);
    nav::FreeTiles(asked);
}

}  // namespace
}  // namespace sf::test
