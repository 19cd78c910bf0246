#pragma once

#include <vector>

namespace sf {

// Timed damage bonus: the battle takes the first threshold above the strength gap.
struct BonusDamage {
    std::vector<float> diff;         // ascending thresholds of the relative strength gap
    std::vector<float> damageBonus;  // maximal bonus per threshold, a fraction (0.2 = +20 %)
};

}  // namespace sf
