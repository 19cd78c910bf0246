#pragma once

#include <string>
#include <utility>
#include <vector>

#include "state/data/Enums.h"

namespace sf {

// What the scene builder needs to make one soldier kind's template object.
struct SoldierTemplateSetting {
    std::string className;  // "MeleeTroop", "RangedTroop", "Priest" or "Wizard"
    sf::Role role = sf::Role::Infantry;
    sf::RangeAttack rangeAttack = sf::RangeAttack::Melee;

    SoldierTemplateSetting() = default;
    SoldierTemplateSetting(std::string className_, sf::Role role_, sf::RangeAttack rangeAttack_)
        : className(std::move(className_)), role(role_), rangeAttack(rangeAttack_) {}
};

// One template setting per soldier kind, in kind order.
struct SoldierTemplateSettings {
    std::vector<SoldierTemplateSetting> templates;
};

}  // namespace sf
