#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/navigation/GridFrame.h"

namespace sf {

// A uniform grid over a set of points, rebuilt whenever they move, for neighbour queries.
//
// Build sorts the point indices by cell (a counting sort, so points of one cell keep their index
// order) and queries visit cells row by row: what a query sees depends only on the points.
class AgentGrid {
public:
    // cellSize is widened when the points spread so far that the grid would get too many cells.
    void Build(const std::vector<Vector2>& points, float cellSize);

    // One of the nearest points found by Nearest.
    struct Near {
        float distSq;
        int index;
    };
    // The up to `wanted` points nearest p within range (not counting self), nearest first, ties in
    // index order; returns how many. guess is a radius to look within first (such as last step's
    // farthest answer; 0: the range): it changes how long the search takes, never what it finds.
    int Nearest(Vector2 p, float range, int self, int wanted, Near* out, float guess = 0) const;

    int size() const { return static_cast<int>(items_.size()); }

private:
    static constexpr int kMaxWanted = 32;
    // Points are kept as keys: the distance's bits above the index, so one integer comparison
    // orders by distance and then index (distances are never negative).
    static void Keep(const std::uint32_t* dist, const std::int32_t* index, int m, int wanted, std::uint64_t* top,
                     int& n);
    // Clamped as floats, so a point far off (or not a number) lands in an edge cell.
    static int CellOf(float offset, float inverseCell, int cells) {
        // Truncation is the floor here: only positive values get that far.
        const float c = offset * inverseCell;
        if (!(c > 0)) return 0;
        return c >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(c);
    }
    int Column(float x) const { return CellOf(x - frame_.minX, frame_.inverseCell, frame_.columns); }
    int Row(float z) const { return CellOf(z - frame_.minZ, frame_.inverseCell, frame_.rows); }

    GridFrame frame_{0, 0, 1, 1, 1};
    // Cells row by row; a row's cells are adjacent, so one row's span is one slice of items_.
    std::vector<int> cellStart_;  // frame_.columns * frame_.rows + 1 offsets into items_
    std::vector<int> items_;      // point indices sorted by cell
    std::vector<Vector2> sorted_;  // their points, in the same order, for scanning a cell in one pass
    std::vector<int> cellOf_;     // scratch: each point's cell
};

}  // namespace sf
