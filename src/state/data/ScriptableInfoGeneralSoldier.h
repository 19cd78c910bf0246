#pragma once

#include <string>
#include <utility>
#include <vector>

#include "state/data/Enums.h"

namespace sf {

// One targeting preference with its weight in the soldier's weighted choice.
struct PriorityAttack {
    TypePriorityAttack typePriorityAttack = TypePriorityAttack::Nearest;
    float probability = 0.0f;  // weight; weights need not sum to any total

    PriorityAttack() = default;
    PriorityAttack(TypePriorityAttack typePriorityAttack_, float probability_)
        : typePriorityAttack(typePriorityAttack_), probability(probability_) {}
};

// One soldier kind as the designers describe it.
struct DataCharacter {
    int ID = 0;           // designer's number; lookups go by position
    std::string name;     // display name on cards and info panels
    int LevelUnlock = 1;  // campaign level from which the kind can be rolled
    sf::ColorSoldier ColorSoldier = sf::ColorSoldier::Green;  // rarity
    std::string info;                                         // free description
    std::vector<PriorityAttack> priorityAttacks;              // copied onto the kind's template at start

    DataCharacter() = default;
    DataCharacter(int id, std::string name_, int levelUnlock, sf::ColorSoldier colorSoldier,
                  std::string info_, std::vector<PriorityAttack> priorityAttacks_)
        : ID(id),
          name(std::move(name_)),
          LevelUnlock(levelUnlock),
          ColorSoldier(colorSoldier),
          info(std::move(info_)),
          priorityAttacks(std::move(priorityAttacks_)) {}
};

// Design asset: one DataCharacter per soldier kind, in kind order.
struct ScriptableInfoGeneralSoldier {
    std::vector<DataCharacter> dataCharacters;
};

}  // namespace sf
