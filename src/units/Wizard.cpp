#include "units/Wizard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

void Wizard::Attack() {
    Character::Attack();
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    // Only units: a wizard marching on a tower strikes but summons nothing.
    if (Target != nullptr && prefabWeapon != nullptr) {
        if (auto* weapon = ObjectPool::Instance().Spawn(*prefabWeapon)->GetComponent<WeaponGeneral>()) {
            weapon->OnStart(Target, this, info->Attack(), info->BlastRadius());
        }
    }
    SetState(StateCharacter::Move, false);
}

}  // namespace sf
