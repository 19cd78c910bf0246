/*
 * Lands a close-combat blow on the first goal the soldier has, in the order unit target, tower,
 * watch tower, and then puts it back in the Move state. The strike effect spawns before the death
 * check, so a soldier already dead at that moment shows the effect but deals no damage.
 */
#include "units/MeleeTroop.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "units/BattleLink.h"
#include "units/DamageRule.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf {

float MeleeTroop::BlowDamage(const sf::CharacterInfo& attacker, const sf::CharacterInfo& target) {
    return DamageRule::Blow(attacker, attacker.Attack(), target);
}

void MeleeTroop::Attack() {
    Character::Attack();
    if (prefabAttack != nullptr) {
        const Vector3 here = transform().position();
        const Vector3 forward = transform().forward();
        const Vector3 at{here.x + posSpawnEffect.z * forward.x, here.y + posSpawnEffect.y,
                         here.z + posSpawnEffect.z * forward.z};
        ObjectPool::Instance().Spawn(*prefabAttack, at, prefabAttack->transform().localRotation,
                                     BattleLink::FxParent());
    }
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    if (Target != nullptr) {
        sf::CharacterInfo* target = Target->CharacterInfo();
        // A target that died or changed sides since it was chosen takes nothing, and the blow does
        // not pass on to a tower instead.
        if (!target->IsDie && target->TypePlayer != info->TypePlayer)
            Target->TakeDamage(BlowDamage(*info, *target));
    } else if (Tower != nullptr) {
        Tower->TakeDamage(info->Attack());  // plain: no counter factor, no bonus
    } else if (WatchTower != nullptr) {
        WatchTower->TakeDamage(info->Attack());
    }
    SetState(StateCharacter::Move, true);
}

}  // namespace sf
