#include "army/BattlePay.h"

#include <algorithm>
#include <cmath>

namespace sf {

namespace {

constexpr int kCampaignLevels = 100;
constexpr int kBeyondMin = 6300;
constexpr int kBeyondMax = 6499;

}  // namespace

int BattlePay::GoldForWin(const std::vector<int>& winGold, int levelPlay, RandomSource& random) {
    if (levelPlay > kCampaignLevels) return random.Range(kBeyondMin, kBeyondMax + 1);
    if (winGold.empty()) return 0;
    // levelPlay is already the next level; the one won is levelPlay - 1, paid by entry levelPlay - 2.
    const int entry = std::clamp(levelPlay - 2, 0, static_cast<int>(winGold.size()) - 1);
    return winGold[static_cast<size_t>(entry)];
}

int BattlePay::RewardForLoss(int maxEnemy, int enemyAlive, int base) {
    if (maxEnemy <= 0) return 0;  // no enemy army: nothing was killed
    const int killed = std::clamp(maxEnemy - enemyAlive, 0, maxEnemy);
    const float share = static_cast<float>(killed) / static_cast<float>(maxEnemy);
    return static_cast<int>(std::nearbyint(share * static_cast<float>(base)));
}

}  // namespace sf
