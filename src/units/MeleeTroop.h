#pragma once

#include "units/Troop.h"

namespace sf {

// Strikes in close combat.
class MeleeTroop : public ComponentOf<MeleeTroop, Troop> {
public:
    void Attack() override;

    // Attack x the counter factor of the attacker's kind against the target's x the timed bonus
    // of the attacker's side while that side holds it.
    static float BlowDamage(const sf::CharacterInfo& attacker, const sf::CharacterInfo& target);
};

}  // namespace sf
