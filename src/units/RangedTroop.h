#pragma once

#include "units/Troop.h"

namespace sf {

class Transform;

// Launches a weapon from a bone of its model.
class RangedTroop : public ComponentOf<RangedTroop, Troop> {
public:
    static constexpr const char* boneParentWeapon = "weaponparent";

    void Attack() override;
    // The first object named after the weapon bone, the soldier itself included; nullptr without one.
    void FineBoneWeaponParent();

    void RemapReferences(const CloneMap& map) override;

    GameObject* prefabWeapon = nullptr;
    Transform* parentWeapon = nullptr;
};

}  // namespace sf
