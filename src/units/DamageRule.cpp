#include "units/DamageRule.h"

#include "battle/Manager.h"
#include "state/GameController.h"

namespace sf {

float DamageRule::CounterFactor(int attackerKind, int targetKind) {
    const GameController* gc = GameController::instance;
    if (gc == nullptr) return 1;
    const auto& rows = gc->bonusCounter.bonusCounter;
    if (attackerKind < 0 || attackerKind >= static_cast<int>(rows.size())) return 1;
    const auto& entries = rows[static_cast<size_t>(attackerKind)].dataCounter;
    auto entry = entries.find(targetKind);
    return entry != entries.end() ? 1 + entry->second.counter : 1;
}

float DamageRule::TimedBonusFactor(sf::TypePlayer attackerSide) {
    const Manager* manager = Manager::instance;
    if (manager == nullptr) return 1;
    if (attackerSide == TypePlayer::Player1 && manager->sign > 0) return 1 + manager->bonusDamageUser;
    if (attackerSide == TypePlayer::Player2 && manager->sign < 0) return 1 + manager->bonusDamageEnemy;
    return 1;
}

}  // namespace sf
