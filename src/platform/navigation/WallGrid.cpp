/*
 * Files walls into a uniform grid so that a lookup reads only the cells near a point. Build writes
 * flat arrays: cellStart_ marks each cell's run of wall indices in items_, and wallsBefore_ holds
 * running totals over rectangles of cells. The same boxes drive the counting and the filling pass,
 * so the runs fit exactly.
 */
#include "platform/navigation/WallGrid.h"

#include <algorithm>
#include <cmath>

namespace sf {

namespace {

constexpr int kMaxCells = 1 << 16;

}  // namespace

void WallGrid::Clear() {
    segments_.clear();
    boxes_.clear();
    cellStart_.clear();
    items_.clear();
    wallsBefore_.clear();
    frame_.columns = frame_.rows = 0;
}

// Compares bounds, not true distance: a wall from (0,0) to (10,10) passes for p (9,1) with reach
// 1, though its line is over 5 away.
bool WallGrid::OutOfReach(const WallSegment& w, Vector2 p, float reach) {
    return std::min(w.a.x, w.b.x) > p.x + reach || std::max(w.a.x, w.b.x) < p.x - reach ||
           std::min(w.a.y, w.b.y) > p.y + reach || std::max(w.a.y, w.b.y) < p.y - reach;
}

void WallGrid::Build(std::vector<WallSegment> segments, float cellSize) {
    Clear();
    if (segments.empty()) return;
    segments_ = std::move(segments);
    float minX = segments_[0].a.x, maxX = minX, minZ = segments_[0].a.y, maxZ = minZ;
    for (const WallSegment& w : segments_) {
        for (Vector2 v : {w.a, w.b}) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.y);
            maxZ = std::max(maxZ, v.y);
        }
    }
    frame_ = GridFrame::Fit(minX, maxX, minZ, maxZ, cellSize, kMaxCells);

    boxes_.reserve(segments_.size());
    std::vector<int> counts(static_cast<std::size_t>(frame_.columns * frame_.rows) + 1, 0);
    for (const WallSegment& w : segments_) {
        // The clamp keeps a wall on the far edge, where Column returns frame_.columns, in the last
        // cell.
        Box b{std::clamp(Column(std::min(w.a.x, w.b.x)), 0, frame_.columns - 1),
              std::clamp(Row(std::min(w.a.y, w.b.y)), 0, frame_.rows - 1),
              std::clamp(Column(std::max(w.a.x, w.b.x)), 0, frame_.columns - 1),
              std::clamp(Row(std::max(w.a.y, w.b.y)), 0, frame_.rows - 1)};
        boxes_.push_back(b);
        for (int r = b.r0; r <= b.r1; ++r)
            for (int c = b.c0; c <= b.c1; ++c) ++counts[static_cast<std::size_t>(r * frame_.columns + c + 1)];
    }
    // Must be filled before the running sum below, while counts still holds separate cell totals;
    // row and column 0 stay zero.
    wallsBefore_.assign(static_cast<std::size_t>((frame_.columns + 1) * (frame_.rows + 1)), 0);
    for (int r = 0; r < frame_.rows; ++r) {
        for (int c = 0; c < frame_.columns; ++c) {
            WallsBefore(c + 1, r + 1) = counts[static_cast<std::size_t>(r * frame_.columns + c + 1)] +
                                        WallsBefore(c, r + 1) + WallsBefore(c + 1, r) - WallsBefore(c, r);
        }
    }
    // Cells holding 2, 0 and 1 walls are stored as 0,2,0,1 and become the starts 0,2,2,3.
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    // Copied first, because the filling below advances counts as write positions.
    cellStart_ = counts;
    items_.resize(static_cast<std::size_t>(counts.back()));
    for (int s = 0; s < static_cast<int>(boxes_.size()); ++s) {
        const Box& b = boxes_[static_cast<std::size_t>(s)];
        for (int r = b.r0; r <= b.r1; ++r)
            for (int c = b.c0; c <= b.c1; ++c)
                items_[static_cast<std::size_t>(counts[static_cast<std::size_t>(r * frame_.columns + c)]++)] = s;
    }
}

}  // namespace sf
