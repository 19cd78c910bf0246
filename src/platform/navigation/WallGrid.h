#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/navigation/GridFrame.h"

namespace sf {

// One edge of the walkable ground: the graph has no ground across it.
struct WallSegment {
    Vector2 a, b;
    Vector2 inward;  // unit normal toward the walkable side
};

// The graph's edges in a uniform grid, rebuilt only when the graph changes, so a body finds the
// walls near it without asking the graph.
class WallGrid {
public:
    void Build(std::vector<WallSegment> segments, float cellSize);
    void Clear();

    // Calls visit(segment) once for every wall whose bounds come within reach of p.
    template <class Visit>
    void ForEachNear(Vector2 p, float reach, Visit&& visit) const {
        if (segments_.empty()) return;
        const int c0 = Column(p.x - reach), c1 = Column(p.x + reach);
        const int r0 = Row(p.y - reach), r1 = Row(p.y + reach);
        if (c1 < 0 || r1 < 0 || c0 >= frame_.columns || r0 >= frame_.rows) return;
        // A wall sits in every cell it crosses; it is visited from the first of them the square
        // touches, which the wall's own first cell inside the square identifies.
        const int cFirst = std::max(c0, 0), cLast = std::min(c1, frame_.columns - 1);
        const int rFirst = std::max(r0, 0), rLast = std::min(r1, frame_.rows - 1);
        // Most bodies stand where no wall is near.
        if (WallsIn(cFirst, rFirst, cLast, rLast) == 0) return;
        for (int r = rFirst; r <= rLast; ++r) {
            // A row's cells are adjacent: most rows near a body hold no wall at all.
            if (cellStart_[static_cast<std::size_t>(r * frame_.columns + cFirst)] ==
                cellStart_[static_cast<std::size_t>(r * frame_.columns + cLast + 1)])
                continue;
            for (int c = cFirst; c <= cLast; ++c) {
                const int cell = r * frame_.columns + c;
                for (int k = cellStart_[static_cast<std::size_t>(cell)];
                     k < cellStart_[static_cast<std::size_t>(cell + 1)]; ++k) {
                    const int s = items_[static_cast<std::size_t>(k)];
                    const Box& box = boxes_[static_cast<std::size_t>(s)];
                    const int firstC = box.c0 > c0 ? box.c0 : c0;
                    const int firstR = box.r0 > r0 ? box.r0 : r0;
                    if (c != firstC || r != firstR) continue;  // seen in an earlier cell
                    const WallSegment& w = segments_[static_cast<std::size_t>(s)];
                    if (OutOfReach(w, p, reach)) continue;
                    visit(w);
                }
            }
        }
    }

    int size() const { return static_cast<int>(segments_.size()); }

private:
    struct Box {
        int c0, r0, c1, r1;
    };
    static bool OutOfReach(const WallSegment& w, Vector2 p, float reach);
    // Entries in the cells of columns c0-c1 and rows r0-r1 (all inside the grid).
    int WallsIn(int c0, int r0, int c1, int r1) const {
        return WallsBefore(c1 + 1, r1 + 1) - WallsBefore(c0, r1 + 1) - WallsBefore(c1 + 1, r0) + WallsBefore(c0, r0);
    }
    // Entries in the cells of columns below c and rows below r (c, r from 0 to columns, rows).
    int WallsBefore(int c, int r) const { return wallsBefore_[static_cast<std::size_t>(r * (frame_.columns + 1) + c)]; }
    int& WallsBefore(int c, int r) { return wallsBefore_[static_cast<std::size_t>(r * (frame_.columns + 1) + c)]; }
    // Cells past the edge come out as -1 or frame_.columns / frame_.rows.
    static int CellOf(float offset, float inverseCell, int cells) {
        // Truncation is the floor here: negative values (and not a number) stop first.
        const float c = offset * inverseCell;
        if (!(c >= 0)) return -1;
        return c >= static_cast<float>(cells) ? cells : static_cast<int>(c);
    }
    int Column(float x) const { return CellOf(x - frame_.minX, frame_.inverseCell, frame_.columns); }
    int Row(float z) const { return CellOf(z - frame_.minZ, frame_.inverseCell, frame_.rows); }

    std::vector<WallSegment> segments_;
    std::vector<Box> boxes_;  // cells each wall crosses
    GridFrame frame_{0, 0, 1, 0, 0};
    std::vector<int> cellStart_;
    std::vector<int> items_;
    // (columns + 1) x (rows + 1): entries in the cells of lower columns and lower rows.
    std::vector<int> wallsBefore_;
};

}  // namespace sf
