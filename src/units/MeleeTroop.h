#pragma once

#include "units/Troop.h"

namespace sf {

// Strikes in close combat.
class MeleeTroop : public ComponentOf<MeleeTroop, Troop> {
public:
    void Attack() override;

    // The attacker's Attack through the shared damage formula (DamageRule::Blow).
    static float BlowDamage(const sf::CharacterInfo& attacker, const sf::CharacterInfo& target);
};

}  // namespace sf
