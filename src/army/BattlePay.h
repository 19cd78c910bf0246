#pragma once

#include <vector>

#include "platform/core/Random.h"

namespace sf {

// The gold a battle pays: the win table's entry, or the share of the enemy army killed.
class BattlePay {
public:
    // `levelPlay` is already the next level. Campaign levels beyond the table's hundred pay a drawn
    // amount.
    static int GoldForWin(const std::vector<int>& winGold, int levelPlay,
                          RandomSource& random = Random::Source());
    // A lost level pays the share of the enemy soldiers killed times `base` (what a win of the level
    // before paid), rounded to the nearest, halves to even.
    static int RewardForLoss(int maxEnemy, int enemyAlive, int base);
};

}  // namespace sf
