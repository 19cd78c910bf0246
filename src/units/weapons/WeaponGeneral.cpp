/*
 * Holds what the weapons share: the data of one shot, its report to the battle, and the blow at
 * its end. OnStart stores either a unit or a tower as the target, never both, and fixes the aim
 * point; subclasses then move the weapon and call DealtDamage on arrival. DealtDamage decides who
 * is hurt and always ends by recycling the weapon, so a subclass calls it once per shot.
 */
#include "units/weapons/WeaponGeneral.h"

#include <algorithm>

#include "battle/Legion.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/SoundAndAudioManager.h"
#include "units/BattleLink.h"
#include "units/Character.h"
#include "units/DamageRule.h"
#include "units/Tower.h"

namespace sf {

void WeaponGeneral::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    target = target_;
    tower = nullptr;
    owner = owner_;
    attack = attack_;
    blastRadius = blastRadius_;
    // The aim point is taken at launch and does not follow the target. Without a target it is the
    // weapon's own place.
    targetPosition = target_ != nullptr ? target_->transform().position() : transform().position();
    SetMaterial();
    Register();
}

// Attack and blast radius are read from the owner here, so owner_ must not be null.
void WeaponGeneral::OnStart(sf::Tower* tower_, Character* owner_) {
    target = nullptr;
    tower = tower_;
    owner = owner_;
    blastRadius = owner_->CharacterInfo()->BlastRadius();
    attack = owner_->CharacterInfo()->Attack();
    targetPosition = tower_ != nullptr ? tower_->CacheTransform().position() : transform().position();
    SetMaterial();
    Register();
}

void WeaponGeneral::SetMaterial() {
    if (rend == nullptr || owner == nullptr) return;
    rend->material = materialWeapons[owner->CharacterInfo()->TypePlayer == TypePlayer::Player1 ? 0 : 1];
}

// Only rend belongs to the weapon itself; target, tower and owner are set anew by each OnStart.
void WeaponGeneral::RemapReferences(const CloneMap& map) {
    rend = map.Map(rend);
}

void WeaponGeneral::Register() {
    BattleLink::Tell(&BattleLink::shotLaunched, gameObject());
}

void WeaponGeneral::HurtUnit(Character& unit, bool withBonus) {
    unit.TakeDamage(DamageRule::Blow(*owner->CharacterInfo(), attack, *unit.CharacterInfo(), withBonus));
}

void WeaponGeneral::DealtDamage() {
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance; sound && !hitVfx.name.empty()) {
        sound->PlayAudioEffect(hitVfx);
    }
    const sf::CharacterInfo* from = owner != nullptr ? owner->CharacterInfo() : nullptr;
    // Reads from without a check, so it may be called only in the branches after the null test
    // below.
    auto hurtable = [from](Character* unit) {
        return unit != nullptr && !unit->CharacterInfo()->IsDie &&
               unit->CharacterInfo()->TypePlayer != from->TypePlayer;
    };
    // The order of these branches matters: a fallen owner cancels any blow, a tower target comes
    // next, and only then does the kind of battle decide between splash and single hit.
    if (from == nullptr || from->IsDie || BattleLink::current == nullptr) {
        // The owner fell before the blow arrived.
    } else if (tower != nullptr) {
        tower->TakeDamage(attack);  // plain
    } else if (BattleLink::Tower() == nullptr) {
        if (blastRadius != 0) {
            const Vector3 here = ImpactPoint();
            // The radius is in units of UnitRange: a blastRadius of 3 with a UnitRange of 0.5
            // reaches 1.5.
            const float reach = blastRadius * BattleLink::UnitRange();
            const bool mine = from->TypePlayer == TypePlayer::Player1;
            Legion* enemy = BattleLink::LegionOf(mine ? TypePlayer::Player2 : TypePlayer::Player1);
            // Units die and leave the roster while the splash goes round.
            const std::vector<Character*> inBlast = enemy != nullptr ? enemy->troop : std::vector<Character*>{};
            for (Character* unit : inBlast) {
                // The copied list still holds units that died earlier in this splash, so each one
                // is tested just before its blow.
                if (hurtable(unit) && Vector3::Distance(unit->transform().position(), here) <= reach) {
                    HurtUnit(*unit, true);
                }
            }
        } else if (hurtable(target)) {
            HurtUnit(*target, true);
        }
    } else if (hurtable(target)) {
        HurtUnit(*target, false);  // a tower battle: no splash and no timed bonus
    }
    // Reached from every branch, so a shot that hurts nobody is also reported as landed and
    // returned to the pool.
    RecycleWeapon();
}

void WeaponGeneral::RecycleWeapon() {
    BattleLink::Tell(&BattleLink::shotLanded, gameObject());
    ObjectPool::Instance().Recycle(gameObject());
}

}  // namespace sf
