#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Vector2.h"

namespace sf {

// A uniform grid over a set of points, rebuilt whenever they move, for neighbour queries.
//
// Build sorts the point indices by cell (a counting sort, so points of one cell keep their index
// order) and queries visit cells row by row: what a query sees depends only on the points.
class AgentGrid {
public:
    // cellSize is widened when the points spread so far that the grid would get too many cells.
    void Build(const std::vector<Vector2>& points, float cellSize);

    // Calls visit(index) for every point in the cells the square of half size reach around p
    // touches (a superset of the points within reach).
    template <class Visit>
    void ForEachNear(Vector2 p, float reach, Visit&& visit) const {
        if (items_.empty()) return;
        const int c0 = Column(p.x - reach), c1 = Column(p.x + reach);
        const int r0 = Row(p.y - reach), r1 = Row(p.y + reach);
        for (int r = r0; r <= r1; ++r) {
            const int base = r * columns_;
            const int begin = cellStart_[static_cast<std::size_t>(base + c0)];
            const int end = cellStart_[static_cast<std::size_t>(base + c1 + 1)];
            for (int k = begin; k < end; ++k) visit(items_[static_cast<std::size_t>(k)]);
        }
    }

    int size() const { return static_cast<int>(items_.size()); }

private:
    int Column(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - minX_) * inverseCell_)), 0, columns_ - 1);
    }
    int Row(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - minZ_) * inverseCell_)), 0, rows_ - 1);
    }

    float minX_ = 0, minZ_ = 0;
    float inverseCell_ = 1;
    int columns_ = 1, rows_ = 1;
    // Cells row by row; a row's cells are adjacent, so one row's span is one slice of items_.
    std::vector<int> cellStart_;  // columns_ * rows_ + 1 offsets into items_
    std::vector<int> items_;      // point indices sorted by cell
    std::vector<int> cellOf_;     // scratch: each point's cell
};

}  // namespace sf
