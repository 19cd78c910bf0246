#pragma once

#include <string>

namespace sf {

class GameObject;

// Adds the unit behaviour a soldier template names in its settings ("MeleeTroop", "RangedTroop",
// "Priest", "Wizard"); shooters get `weapon` as their weapon template, ranged soldiers also the bone
// their shots leave from. False for a name the game has no behaviour for.
bool AddUnitBehaviour(GameObject& troop, const std::string& className, GameObject* weapon);

}  // namespace sf
