#include "units/Wizard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

void Wizard::Attack() {
    Character::Attack();
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    // At a unit, or at the tower it marches on: an army of wizards must be able to break a tower
    // whose defenders have fallen, or that battle could never end.
    if ((Target != nullptr || Tower != nullptr) && prefabWeapon != nullptr) {
        if (auto* weapon = ObjectPool::Instance().Spawn(*prefabWeapon)->GetComponent<WeaponGeneral>()) {
            if (Target != nullptr) {
                weapon->OnStart(Target, this, info->Attack(), info->BlastRadius());
            } else {
                weapon->OnStart(Tower, this);
            }
        }
    }
    SetState(StateCharacter::Move, false);
}

}  // namespace sf
