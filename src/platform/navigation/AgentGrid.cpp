#include "platform/navigation/AgentGrid.h"

#include <bit>
#include <cmath>

namespace sf {

namespace {

constexpr int kMaxCells = 1 << 16;

}  // namespace

void AgentGrid::Build(const std::vector<Vector2>& points, float cellSize) {
    items_.clear();
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    // Bounds of the finite points; the others never come within reach of anything.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool any = false;
    for (const Vector2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!any) {
            minX = maxX = p.x;
            minZ = maxZ = p.y;
            any = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    }
    frame_ = GridFrame::Fit(minX, maxX, minZ, maxZ, cellSize, kMaxCells);

    cellStart_.assign(static_cast<std::size_t>(frame_.columns * frame_.rows + 1), 0);
    cellOf_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vector2 p = points[static_cast<std::size_t>(i)];
        const int c = Row(p.y) * frame_.columns + Column(p.x);
        cellOf_[static_cast<std::size_t>(i)] = c;
        ++cellStart_[static_cast<std::size_t>(c + 1)];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    items_.resize(static_cast<std::size_t>(n));
    // Filled from each cell's end backwards, so indices run upward within a cell.
    std::vector<int>& fill = cellOf_;
    for (int i = n - 1; i >= 0; --i) {
        const int c = fill[static_cast<std::size_t>(i)];
        const int slot = --cellStart_[static_cast<std::size_t>(c + 1)];
        items_[static_cast<std::size_t>(slot)] = i;
    }
    sorted_.resize(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < items_.size(); ++k) sorted_[k] = points[static_cast<std::size_t>(items_[k])];
    // The backward fill left each cell's start one cell late: shift the offsets back.
    for (int c = 0; c < frame_.columns * frame_.rows; ++c) cellStart_[static_cast<std::size_t>(c)] = cellStart_[static_cast<std::size_t>(c + 1)];
    cellStart_.back() = n;
}

// The points of cells first..last (indexes into cellStart_, one row's run) nearer than rangeSq,
// into the sorted keys.
inline void AgentGrid::Scan(int first, int last, Vector2 p, float rangeSq, int self, int wanted, std::uint64_t* keys,
                            int& n) const {
    const int end = cellStart_[static_cast<std::size_t>(last + 1)];
    for (int k = cellStart_[static_cast<std::size_t>(first)]; k < end; ++k) {
        const Vector2 d = sorted_[static_cast<std::size_t>(k)] - p;
        const float distSq = d.x * d.x + d.y * d.y;
        if (!(distSq < rangeSq)) continue;
        const int j = items_[static_cast<std::size_t>(k)];
        if (j == self) continue;
        const std::uint64_t key =
            (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(distSq)) << 32) | static_cast<std::uint32_t>(j);
        if (n == wanted && key > keys[n - 1]) continue;
        int slot = n < wanted ? n++ : n - 1;
        while (slot > 0 && keys[slot - 1] > key) {
            keys[slot] = keys[slot - 1];
            --slot;
        }
        keys[slot] = key;
    }
}

int AgentGrid::Nearest(Vector2 p, float range, int self, int wanted, Near* out, float guess) const {
    wanted = std::min(wanted, kMaxWanted);
    if (items_.empty() || wanted <= 0 || !(range > 0)) return 0;
    std::uint64_t keys[kMaxWanted];
    const float rangeSq = range * range;
    const float cell = 1 / frame_.inverseCell;
    // A point can sit a rounding error outside the cell it was filed in: the circle's row spans are
    // widened by this much, so that no point that could count is passed over.
    const float slack = 1e-3f + 1e-6f * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(frame_.minX) + std::fabs(frame_.minZ));
    const int cr = Row(p.y);
    int n = 0;
    // Points within `radius`, row by row over the cells the circle touches. When `wanted` of them
    // are nearer than radius, no point farther can count; when fewer, the circle grows and the
    // search starts over. Filing and the square's bounds use the same rounding, so the square
    // misses no point nearer than radius.
    float radius = guess > 0 ? std::min(range, guess) : range;
    for (;;) {
        const int r0 = Row(p.y - radius), r1 = Row(p.y + radius);
        const int c0 = Column(p.x - radius), c1 = Column(p.x + radius);
        const bool last =
            radius >= range || (r0 == 0 && c0 == 0 && r1 == frame_.rows - 1 && c1 == frame_.columns - 1);
        const float limitSq = last ? rangeSq : radius * radius;
        const float reach = radius + slack;
        n = 0;
        for (int r = r0; r <= r1; ++r) {
            int first = c0, lastColumn = c1;
            if (r != cr) {
                // Only the columns the circle crosses at the row's near edge.
                const float bandLo = frame_.minZ + static_cast<float>(r) * cell;
                const float gap = (r < cr ? p.y - (bandLo + cell) : bandLo - p.y) - slack;
                if (gap > 0) {
                    if (gap >= reach) continue;
                    const float half = std::sqrt(reach * reach - gap * gap) + slack;
                    first = std::max(first, Column(p.x - half));
                    lastColumn = std::min(lastColumn, Column(p.x + half));
                }
            }
            Scan(r * frame_.columns + first, r * frame_.columns + lastColumn, p, limitSq, self, wanted, keys, n);
        }
        if (n == wanted || last) break;
        radius = std::min(range, radius * 2);
    }
    for (int k = 0; k < n; ++k) {
        out[k] = {std::bit_cast<float>(static_cast<std::uint32_t>(keys[k] >> 32)),
                  static_cast<int>(static_cast<std::uint32_t>(keys[k]))};
    }
    return n;
}

}  // namespace sf
