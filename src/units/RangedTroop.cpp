/*
 * Launches a pooled weapon from the weapon bone and hands it the shooter with either a unit
 * target, attack and blast radius, or just a tower. No damage is dealt here.
 */
#include "units/RangedTroop.h"

#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

void RangedTroop::FineBoneWeaponParent() {
    parentWeapon =
        gameObject().name == boneParentWeapon ? &transform() : transform().FindDescendant(boneParentWeapon);
}

void RangedTroop::Attack() {
    Character::Attack();
    if (prefabAttack != nullptr && parentWeapon != nullptr) {
        GameObject* effect = ObjectPool::Instance().Spawn(*prefabAttack, parentWeapon);
        effect->transform().localRotation = prefabAttack->transform().localRotation;
    }
    if (CharacterInfo()->IsDie) return;
    // A unit target takes precedence over a tower. With neither, nothing is launched, and the
    // soldier still returns to Move.
    if (Target != nullptr || Tower != nullptr) {
        if (prefabWeapon == nullptr || parentWeapon == nullptr) {
            Log::Error("A ranged soldier without a weapon or weapon bone cannot shoot: " + gameObject().name);
        } else if (auto* weapon = ObjectPool::Instance()
                                      .Spawn(*prefabWeapon, parentWeapon->position(),
                                             prefabWeapon->transform().localRotation)
                                      ->GetComponent<WeaponGeneral>()) {
            if (Target != nullptr) {
                weapon->OnStart(Target, this, CharacterInfo()->Attack(), CharacterInfo()->BlastRadius());
            } else {
                weapon->OnStart(Tower, this);
            }
        }
    }
    SetState(StateCharacter::Move, false);
}

void RangedTroop::RemapReferences(const CloneMap& map) {
    Troop::RemapReferences(map);
    // The bone belongs to the soldier's own model, so a clone must be pointed at its own copy, or
    // it would shoot from the original's hand. prefabWeapon is left as it is and stays shared.
    parentWeapon = parentWeapon ? map.Map(parentWeapon) : nullptr;
}

}  // namespace sf
