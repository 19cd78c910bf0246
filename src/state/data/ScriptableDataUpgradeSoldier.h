#pragma once

#include <utility>
#include <vector>

namespace sf {

// Stats of one soldier kind at one level.
struct DataCharacterUpgrade {
    int id = 0;                // designer's number of the kind
    int level = 1;             // designer's level number
    float hp = 0.0f;           // health of one soldier
    float attack = 0.0f;       // damage of one blow
    float armor = 0.0f;        // divisor of incoming damage, 0 for none
    float speedAttack = 0.0f;  // seconds between two attacks
    float speedMove = 0.0f;    // world units per second
    float range = 0.0f;        // attack reach in world units; 0 marks a melee fighter
    float blastRadius = 0.0f;  // splash radius factor; above 0 marks a splash fighter
    int amount = 1;            // soldiers in the squad: 1, 3, 5, 7 or 9

    DataCharacterUpgrade() = default;
    DataCharacterUpgrade(int id_, int level_, float hp_, float attack_, float armor_, float speedAttack_,
                         float speedMove_, float range_, float blastRadius_, int amount_)
        : id(id_),
          level(level_),
          hp(hp_),
          attack(attack_),
          armor(armor_),
          speedAttack(speedAttack_),
          speedMove(speedMove_),
          range(range_),
          blastRadius(blastRadius_),
          amount(amount_) {}
};

// The level list of one soldier kind, level 1 first.
struct DataUpgradeSoldier {
    int ID = 0;
    std::vector<DataCharacterUpgrade> dataCharacterUpgrade;

    DataUpgradeSoldier() = default;
    DataUpgradeSoldier(int id, std::vector<DataCharacterUpgrade> dataCharacterUpgrade_)
        : ID(id), dataCharacterUpgrade(std::move(dataCharacterUpgrade_)) {}
};

// Design asset: one DataUpgradeSoldier per soldier kind, in kind order.
struct ScriptableDataUpgradeSoldier {
    std::vector<DataUpgradeSoldier> dataUpgradeSoldiers;
};

}  // namespace sf
