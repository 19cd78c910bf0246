/*
 * Multiplies an attack value by the kind-against-kind counter and the side's timed bonus, with
 * each missing piece of counter data counting as a neutral factor of 1.
 */
#include "units/DamageRule.h"

#include "units/BattleLink.h"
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

// The attack value is passed in rather than read from the attacker. With attack 40, a counter of
// 0.5 and a timed bonus of 0.2 the result is 1.5 x 40 x 1.2 = 72.
float DamageRule::Blow(const sf::CharacterInfo& attacker, float attack, const sf::CharacterInfo& target,
                       bool withBonus) {
    const float bonus = withBonus ? TimedBonusFactor(attacker.TypePlayer) : 1.0f;
    return CounterFactor(attacker.ID(), target.ID()) * attack * bonus;
}

float DamageRule::TimedBonusFactor(sf::TypePlayer attackerSide) {
    return 1 + BattleLink::TimedBonus(attackerSide);
}

}  // namespace sf
