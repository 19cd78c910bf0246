/*
 * Turns the behaviour name from a soldier's settings into the matching component on its template,
 * with the weapon template and launch bone where the behaviour needs them.
 */
#include "scenes/UnitClasses.h"

#include "platform/engine/Scene.h"
#include "units/MeleeTroop.h"
#include "units/Priest.h"
#include "units/RangedTroop.h"
#include "units/Wizard.h"

namespace sf {

bool AddUnitBehaviour(GameObject& troop, const std::string& className, GameObject* weapon) {
    if (className == "MeleeTroop") {
        troop.AddComponent<MeleeTroop>();
    } else if (className == "RangedTroop") {
        auto* ranged = troop.AddComponent<RangedTroop>();
        // Shots leave from the hands, a little up and ahead of the body.
        GameObject* bone = troop.scene().CreateGameObject(RangedTroop::boneParentWeapon, &troop.transform());
        bone->transform().localPosition = Vector3(0, 1, 0.3f);
        // Called once the bone exists as a child under the name in RangedTroop::boneParentWeapon.
        ranged->FineBoneWeaponParent();
        ranged->prefabWeapon = weapon;
    } else if (className == "Priest") {
        troop.AddComponent<Priest>();
    } else if (className == "Wizard") {
        troop.AddComponent<Wizard>()->prefabWeapon = weapon;
    } else {
        // Nothing has been added to the troop at this point.
        return false;
    }
    return true;
}

}  // namespace sf
