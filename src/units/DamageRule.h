#pragma once

#include "units/CharacterInfo.h"

namespace sf {

// The multipliers a blow carries from its attacker, shared by melee blows and weapons.
class DamageRule {
public:
    // 1 + the counter of the attacking kind against the target kind, or 1 without an entry.
    static float CounterFactor(int attackerKind, int targetKind);
    // 1 + the timed bonus of the attacker's side while that side holds it, else 1.
    static float TimedBonusFactor(sf::TypePlayer attackerSide);
    // The one damage formula of melee blows and weapons: `attack` x the counter factor of the
    // attacker's kind against the target's, x the timed bonus factor when the blow carries it.
    static float Blow(const sf::CharacterInfo& attacker, float attack, const sf::CharacterInfo& target,
                      bool withBonus = true);
};

}  // namespace sf
