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
    columns_ = rows_ = 0;
}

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
    float cell = std::max(cellSize, 1e-3f);
    auto count = [&](float extent) { return static_cast<long long>(extent / cell) + 1; };
    while (count(maxX - minX) * count(maxZ - minZ) > kMaxCells) cell *= 2;
    minX_ = minX;
    minZ_ = minZ;
    inverseCell_ = 1 / cell;
    columns_ = static_cast<int>(count(maxX - minX));
    rows_ = static_cast<int>(count(maxZ - minZ));

    boxes_.reserve(segments_.size());
    std::vector<int> counts(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    for (const WallSegment& w : segments_) {
        Box b{std::clamp(Column(std::min(w.a.x, w.b.x)), 0, columns_ - 1),
              std::clamp(Row(std::min(w.a.y, w.b.y)), 0, rows_ - 1),
              std::clamp(Column(std::max(w.a.x, w.b.x)), 0, columns_ - 1),
              std::clamp(Row(std::max(w.a.y, w.b.y)), 0, rows_ - 1)};
        boxes_.push_back(b);
        for (int r = b.r0; r <= b.r1; ++r)
            for (int c = b.c0; c <= b.c1; ++c) ++counts[static_cast<std::size_t>(r * columns_ + c + 1)];
    }
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    cellStart_ = counts;
    items_.resize(static_cast<std::size_t>(counts.back()));
    for (int s = 0; s < static_cast<int>(boxes_.size()); ++s) {
        const Box& b = boxes_[static_cast<std::size_t>(s)];
        for (int r = b.r0; r <= b.r1; ++r)
            for (int c = b.c0; c <= b.c1; ++c)
                items_[static_cast<std::size_t>(counts[static_cast<std::size_t>(r * columns_ + c)]++)] = s;
    }
}

}  // namespace sf
