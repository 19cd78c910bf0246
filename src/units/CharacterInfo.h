#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "state/data/Enums.h"
#include "state/data/ScriptableInfoGeneralSoldier.h"

namespace sf {

enum class TypeCharacter : int32_t { Hero = 0, Troop = 1 };
enum class TypePlayer : int32_t { Player1 = 0, Player2 = 1 };

// A unit's stats and live combat state; the one place a unit's numbers live. Spawning fills it; the
// template of each soldier kind carries the kind's targeting preferences (copied there at start-up)
// and the settings below, so every spawned copy has them.
class CharacterInfo : public ComponentOf<CharacterInfo, Component> {
public:
    // Template settings.
    sf::Role Role = sf::Role::Infantry;
    sf::RangeAttack RangeAttack = sf::RangeAttack::Melee;
    float SizeCharacter = 0.5f;                  // body radius added to ranges, world units
    std::vector<PriorityAttack> priorityAttacks;  // targeting preferences with their weights

    // Live state.
    sf::TypeCharacter TypeCharacter = sf::TypeCharacter::Hero;
    sf::TypePlayer TypePlayer = sf::TypePlayer::Player1;
    bool IsDie = false;
};

}  // namespace sf
