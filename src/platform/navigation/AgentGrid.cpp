#include "platform/navigation/AgentGrid.h"

namespace sf {

namespace {

constexpr int kMaxCells = 1 << 16;

}  // namespace

void AgentGrid::Build(const std::vector<Vector2>& points, float cellSize) {
    items_.clear();
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    float minX = points[0].x, maxX = minX, minZ = points[0].y, maxZ = minZ;
    for (const Vector2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    }
    float cell = std::max(cellSize, 1e-3f);
    auto count = [&](float extent) { return static_cast<long long>(extent / cell) + 1; };
    while (count(maxX - minX) * count(maxZ - minZ) > kMaxCells) cell *= 2;
    minX_ = minX;
    minZ_ = minZ;
    inverseCell_ = 1 / cell;
    columns_ = static_cast<int>(count(maxX - minX));
    rows_ = static_cast<int>(count(maxZ - minZ));

    cellStart_.assign(static_cast<std::size_t>(columns_ * rows_ + 1), 0);
    cellOf_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vector2 p = points[static_cast<std::size_t>(i)];
        const int c = Row(p.y) * columns_ + Column(p.x);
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
    // The backward fill left each cell's start one cell late: shift the offsets back.
    for (int c = 0; c < columns_ * rows_; ++c) cellStart_[static_cast<std::size_t>(c)] = cellStart_[static_cast<std::size_t>(c + 1)];
    cellStart_.back() = n;
}

}  // namespace sf
