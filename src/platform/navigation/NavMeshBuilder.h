#pragma once

#include <utility>
#include <vector>

namespace sf::nav {

// A blocked footprint on the ground, in world x / z.
struct GroundBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

// Everything a tile build reads. Plain values, so a scan can copy them to its worker thread.
struct FieldSettings {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // walkable ground rectangle
    float groundY = 0;
    float cellSize = 0.1f;
    float cellHeight = 0.1f;
    float agentRadius = 0.25f;
    float agentHeight = 1;
    float maxClimb = 0.3f;
    int tileCells = 32;

    float tileWorldSize() const { return static_cast<float>(tileCells) * cellSize; }
    int tilesX() const;
    int tilesZ() const;
    // Empty when the settings cannot make a mesh.
    const char* Problem() const;
};

// Finished tile data as the navmesh takes it (allocated with the library's allocator).
struct TileData {
    int tx = 0;
    int tz = 0;
    unsigned char* data = nullptr;  // null: nothing walkable in this tile
    int size = 0;
};

// Builds one tile of the ground minus the boxes. Thread-safe: touches only its arguments.
TileData BuildTile(const FieldSettings& settings, const std::vector<GroundBox>& blocked, int tx, int tz);
// The tiles at `where` (tx, tz), in that order, built on up to `threads` threads (0: one per core).
// Each tile's build reads only its inputs, so the bytes do not depend on the thread count.
std::vector<TileData> BuildTiles(const FieldSettings& settings, const std::vector<GroundBox>& blocked,
                                 const std::vector<std::pair<int, int>>& where, int threads = 0);
// Every tile with something walkable, row by row.
std::vector<TileData> BuildAllTiles(const FieldSettings& settings, const std::vector<GroundBox>& blocked,
                                    int threads = 0);
void FreeTile(TileData& tile);
void FreeTiles(std::vector<TileData>& tiles);

}  // namespace sf::nav
