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

// The points of cells first..last (indexes into cellStart_, one row's run) within range, into the
// sorted keys.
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

int AgentGrid::Nearest(Vector2 p, float range, int self, int wanted, Near* out) const {
    wanted = std::min(wanted, kMaxWanted);
    if (items_.empty() || wanted <= 0) return 0;
    std::uint64_t keys[kMaxWanted];
    const float rangeSq = range * range;
    const int cc = Column(p.x), cr = Row(p.y);
    const float cell = 1 / frame_.inverseCell;
    // How far p is from its own cell's edges: ring r + 1 lies at least r cells plus this away.
    const float fx = (p.x - frame_.minX) * frame_.inverseCell - static_cast<float>(cc);
    const float fz = (p.y - frame_.minZ) * frame_.inverseCell - static_cast<float>(cr);
    const int rings = static_cast<int>(std::ceil(range * frame_.inverseCell)) + 1;
    // A point can sit a rounding error outside the cell it was filed in: the gaps below are
    // shortened by this much, so that no point that could count is passed over.
    const float slack = 1e-3f + 1e-6f * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(frame_.minX) + std::fabs(frame_.minZ));
    int n = 0;
    // Ring by ring outward: its top and bottom rows as runs of cells, then its two side columns
    // cell by cell. A side is passed over when its gap from p (`cells` from p's own cell's edge,
    // plus the rings between) is beyond the range, or beyond the farthest of `wanted` points found
    // (one at that distance with a lower index would still count); when every side is, so is every
    // farther ring.
    Scan(cr * frame_.columns + cc, cr * frame_.columns + cc, p, rangeSq, self, wanted, keys, n);
    for (int r = 1; r <= rings; ++r) {
        const float limit =
            n == wanted ? std::bit_cast<float>(static_cast<std::uint32_t>(keys[n - 1] >> 32)) : rangeSq;
        auto near = [&](float cells) {
            const float gap = std::max(0.f, (cells + static_cast<float>(r - 1)) * cell - slack);
            return !(gap * gap > limit);
        };
        const bool top = cr - r >= 0 && near(fz), bottom = cr + r < frame_.rows && near(1 - fz);
        const bool left = cc - r >= 0 && near(fx), right = cc + r < frame_.columns && near(1 - fx);
        if (!top && !bottom && !left && !right) break;
        const int c0 = std::max(cc - r, 0), c1 = std::min(cc + r, frame_.columns - 1);
        if (top) Scan((cr - r) * frame_.columns + c0, (cr - r) * frame_.columns + c1, p, rangeSq, self, wanted, keys, n);
        if (bottom) Scan((cr + r) * frame_.columns + c0, (cr + r) * frame_.columns + c1, p, rangeSq, self, wanted, keys, n);
        if (!left && !right) continue;
        const int r0 = std::max(cr - r + 1, 0), r1 = std::min(cr + r - 1, frame_.rows - 1);
        for (int row = r0; row <= r1; ++row) {
            const int base = row * frame_.columns;
            if (left) Scan(base + cc - r, base + cc - r, p, rangeSq, self, wanted, keys, n);
            if (right) Scan(base + cc + r, base + cc + r, p, rangeSq, self, wanted, keys, n);
        }
    }
    for (int k = 0; k < n; ++k) {
        out[k] = {std::bit_cast<float>(static_cast<std::uint32_t>(keys[k] >> 32)),
                  static_cast<int>(static_cast<std::uint32_t>(keys[k]))};
    }
    return n;
}

}  // namespace sf
