/*
 * Files a roster's units into square cells on x and z, so that the nearest-unit search can look at
 * nearby cells first and stop early. Open only marks the grid stale; the first query afterwards
 * calls Build, which copies every position, chooses a cell size and sorts the entries so that one
 * cell's units lie side by side. Build and the queries share CellX and CellZ, so both agree on
 * where a point falls. The positions are a snapshot: a unit that moves after Build is still found
 * at its old place until the grid is opened again or invalidated.
 */
#include "units/UnitGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "units/Character.h"

namespace sf {

namespace {

constexpr float kMinCellSize = 1.5f;  // about two bodies across
constexpr int kMaxCellsASide = 128;

}  // namespace

Vector3 UnitGrid::PlaceOf(Character& unit) {
    return unit.transform().position();
}

void UnitGrid::Open() {
    open_ = true;
    built_ = false;
}

// Clamped because a query point may lie outside the roster's bounds; it then takes the border
// cell. With minX_ 2 and cells of 1.5, x = 6.2 gives column 2 and x = -4 gives column 0.
int UnitGrid::CellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - minX_) / cellSize_)), 0, columns_ - 1);
}

int UnitGrid::CellZ(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - minZ_) / cellSize_)), 0, rows_ - 1);
}

void UnitGrid::Build(const std::vector<Character*>& roster) {
    built_ = true;
    usable_ = true;
    largestBody_ = 0;
    entries_.clear();
    for (std::size_t i = 0; i < roster.size(); ++i) {
        if (const CharacterInfo* info = roster[i]->CharacterInfo())
            largestBody_ = std::max(largestBody_, info->SizeCharacter);
        const Vector3 at = PlaceOf(*roster[i]);
        // A place that is not a number has no cell; such a roster is walked instead.
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) usable_ = false;
        entries_.push_back({at, static_cast<int>(i), roster[i]});
    }
    if (!usable_ || entries_.empty()) return;
    float maxX = entries_.front().position.x, maxZ = entries_.front().position.z;
    minX_ = maxX;
    minZ_ = maxZ;
    for (const Entry& e : entries_) {
        minX_ = std::min(minX_, e.position.x);
        maxX = std::max(maxX, e.position.x);
        minZ_ = std::min(minZ_, e.position.z);
        maxZ = std::max(maxZ, e.position.z);
    }
    const float width = maxX - minX_, depth = maxZ - minZ_;
    // About two units a cell where they stand evenly.
    const float perUnit = std::sqrt(width * depth / static_cast<float>(entries_.size()));
    const float fit = static_cast<float>(kMaxCellsASide - 1);
    // For 100 units on 40 x 10, perUnit is 2 and the cell 2.8, giving 15 columns and 4 rows. Units
    // in one line make perUnit 0, so the minimum size or the width / fit bound decides.
    cellSize_ = std::max({kMinCellSize, perUnit * 1.4f, width / fit, depth / fit});
    columns_ = std::min(kMaxCellsASide, static_cast<int>(width / cellSize_) + 1);
    rows_ = std::min(kMaxCellsASide, static_cast<int>(depth / cellSize_) + 1);

    // Counting sort by cell; stable, so a cell keeps roster order.
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    cellOfEntry_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int cell = CellZ(entries_[i].position.z) * columns_ + CellX(entries_[i].position.x);
        cellOfEntry_[i] = cell;
        // Counted one slot late, so the running sum below yields start offsets: counts 2, 0, 3
        // become 0, 2, 2, 5.
        ++cellStart_[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    sorted_.resize(entries_.size());
    std::vector<int>& next = cellFill_;
    // A copy, because placing the entries advances these offsets while queries still need
    // cellStart_ intact.
    next.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        sorted_[static_cast<std::size_t>(next[static_cast<std::size_t>(cellOfEntry_[i])]++)] = entries_[i];
    }
    entries_.swap(sorted_);
}

}  // namespace sf
