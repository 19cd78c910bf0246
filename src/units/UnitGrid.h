#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/math/Vector3.h"

namespace sf {

class Character;

// One roster's units filed by their place on the ground (x, z), for the nearest-enemy query of a
// crowd. The battle opens it while the roster stands still (while the other side walks) and
// closes it after; it is built at the first query after opening, or after the roster changed, from
// the places then. A query answers as a walk over the roster would: the nearest by
// Vector3::Distance among the units the filter accepts, the earliest in the roster on a tie.
class UnitGrid {
public:
    void Open();
    void Close() { open_ = false; }
    bool isOpen() const { return open_; }
    // The roster changed: built again at the next query.
    void Invalidate() { built_ = false; }

    // nullptr when no unit passes `accepts`, or when the nearest lies farther than `within`: a
    // search for someone in reach stops there instead of crossing the field. Only while open.
    template <class Accepts>
    Character* Nearest(const std::vector<Character*>& roster, Vector3 here, Accepts accepts,
                       float within = std::numeric_limits<float>::infinity());
    // The largest body radius (SizeCharacter) in the roster, 0 for an empty one. Only while open.
    float LargestBody(const std::vector<Character*>& roster) {
        if (!built_) Build(roster);
        return largestBody_;
    }

private:
    // The plain walk over the roster, for places that are not numbers.
    template <class Accepts>
    static Character* Walk(const std::vector<Character*>& roster, Vector3 here, Accepts accepts);

    struct Entry {
        Vector3 position;
        int order;  // index in the roster
        Character* unit;
    };

    static Vector3 PlaceOf(Character& unit);
    void Build(const std::vector<Character*>& roster);
    int CellX(float x) const;
    int CellZ(float z) const;

    bool open_ = false;
    bool built_ = false;
    bool usable_ = false;  // every place a number
    float largestBody_ = 0;
    float cellSize_ = 1;
    float minX_ = 0, minZ_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<Entry> entries_;    // sorted by cell, roster order within a cell
    std::vector<int> cellStart_;    // columns_ * rows_ + 1 offsets into entries_
    std::vector<int> cellOfEntry_;  // scratch for the build
    std::vector<int> cellFill_;     // likewise
    std::vector<Entry> sorted_;     // likewise
};

template <class Accepts>
Character* UnitGrid::Nearest(const std::vector<Character*>& roster, Vector3 here, Accepts accepts,
                             float within) {
    if (!built_) Build(roster);
    const bool placed = std::isfinite(here.x) && std::isfinite(here.y) && std::isfinite(here.z);
    if (!usable_ || !placed) {
        Character* walked = Walk(roster, here, accepts);
        if (walked != nullptr && Vector3::Distance(here, PlaceOf(*walked)) > within) return nullptr;
        return walked;
    }
    if (entries_.empty()) return nullptr;
    const float farthestRing = within * 1.0001f + 1e-4f;
    // Rings of cells around the cell of the point nearest to `here` inside the grid: no unit of
    // ring r lies closer to that point, nor so to `here`, than (r - 1) cells.
    const int cx = CellX(here.x);
    const int cz = CellZ(here.z);
    const int maxRing = std::max({cx, columns_ - 1 - cx, cz, rows_ - 1 - cz});
    const Entry* best = nullptr;
    float bestDistance = 0;
    for (int ring = 0; ring <= maxRing; ++ring) {
        // A little slack over the bound, for the rounding of the distances.
        const float nearestOfRing = static_cast<float>(ring - 1) * cellSize_;
        if (best != nullptr && nearestOfRing > bestDistance * 1.0001f + 1e-4f) break;
        if (nearestOfRing > farthestRing) break;
        for (int z = cz - ring; z <= cz + ring; ++z) {
            if (z < 0 || z >= rows_) continue;
            const bool edgeRow = z == cz - ring || z == cz + ring;
            for (int x = cx - ring; x <= cx + ring; x += (edgeRow || ring == 0) ? 1 : 2 * ring) {
                if (x < 0 || x >= columns_) continue;
                const auto cell = static_cast<std::size_t>(z * columns_ + x);
                for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                    const Entry& e = entries_[static_cast<std::size_t>(i)];
                    if (!accepts(*e.unit)) continue;
                    const float d = Vector3::Distance(here, e.position);
                    const bool tieWon = d == bestDistance && best != nullptr && e.order < best->order;
                    if (best == nullptr || d < bestDistance || tieWon) {
                        best = &e;
                        bestDistance = d;
                    }
                }
            }
        }
    }
    return best != nullptr && !(bestDistance > within) ? best->unit : nullptr;
}

template <class Accepts>
Character* UnitGrid::Walk(const std::vector<Character*>& roster, Vector3 here, Accepts accepts) {
    Character* best = nullptr;
    float bestDistance = 0;
    for (Character* unit : roster) {
        if (!accepts(*unit)) continue;
        const float d = Vector3::Distance(here, PlaceOf(*unit));
        if (best == nullptr || d < bestDistance) {
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace sf
