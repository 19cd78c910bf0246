#pragma once

#include <algorithm>

namespace sf {

// Where a uniform grid over the ground plane lies: its corner, cell size and extent. The crowd's
// neighbour grid and the wall grid size themselves the same way.
struct GridFrame {
    float minX = 0, minZ = 0;
    float inverseCell = 1;
    int columns = 0, rows = 0;

    // Cells of `cellSize` over the bounds x0-x1, z0-z1, doubled in size until there are at most
    // `maxCells`.
    static GridFrame Fit(float x0, float x1, float z0, float z1, float cellSize, long long maxCells) {
        float cell = std::max(cellSize, 1e-3f);
        auto count = [&](float extent) { return static_cast<long long>(extent / cell) + 1; };
        while (count(x1 - x0) * count(z1 - z0) > maxCells) cell *= 2;
        return {x0, z0, 1 / cell, static_cast<int>(count(x1 - x0)), static_cast<int>(count(z1 - z0))};
    }
};

}  // namespace sf
