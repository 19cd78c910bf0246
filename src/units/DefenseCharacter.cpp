/*
 * Runs a stationary defender through picking a target, turning, shooting and cooling down. Raise
 * sets its numbers and files it; after that Move drives it, calling SetTarget when the current
 * target no longer counts and BeginAttack when a shot is due. The shot itself travels by
 * callbacks: the turn ends in OnTurnDone, which schedules Attack. canAttack and attacked hold the
 * phase between calls: attacked is 0 when a shot begins, 1 waits for the idle clip and 2 waits out
 * SpeedAttack.
 */
#include "units/DefenseCharacter.h"

#include <algorithm>

#include "battle/Legion.h"
#include "units/BattleLink.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"
#include "state/GameController.h"
#include "units/CharacterAnimation.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

void DefenseCharacter::AddToList() {
    Legion* enemy = BattleLink::LegionOf(TypePlayer::Player2);
    if (enemy == nullptr) return;
    enemy->defenseTroops.push_back(this);
    enemy->troop.push_back(this);
    // The grid is searched together with troop, so it has to be invalidated whenever troop
    // changes, here and in RemoveFromList.
    enemy->grid.Invalidate();
    inRoster = true;
}

void DefenseCharacter::RemoveFromList() {
    Legion* enemy = BattleLink::LegionOf(TypePlayer::Player2);
    if (enemy == nullptr) return;
    inRoster = false;
    auto& defenders = enemy->defenseTroops;
    if (auto it = std::find(defenders.begin(), defenders.end(), this); it != defenders.end())
        defenders.erase(it);
    auto& troop = enemy->troop;
    if (auto it = std::find(troop.begin(), troop.end(), static_cast<Character*>(this)); it != troop.end()) {
        troop.erase(it);
    }
    enemy->grid.Invalidate();
}

void DefenseCharacter::Raise(const DefenderRow& row, float ratio) {
    const GameController* gc = GameController::instance;
    if (gc == nullptr) return;
    // The overrides go into a local copy, so the upgrade row that ordinary soldiers of this kind
    // use stays as it is.
    DataCharacterUpgrade stats = gc->GetDataSoldierUpgrade(row.kind, row.level);
    stats.range = row.range;
    stats.speedMove = 0;
    stats.blastRadius = 0;
    sf::CharacterInfo* info = CharacterInfo();
    info->SetTypeCharacter(TypePlayer::Player2);
    info->OnStart(row.kind, stats, {.hpLead = ratio, .attackLead = ratio});
    AddToList();
}

void DefenseCharacter::SetTarget(bool) {
    const Legion* player = BattleLink::LegionOf(TypePlayer::Player1);
    if (player == nullptr) return;
    const std::vector<Character*>& players = player->troop;
    if (players.empty()) {
        SetState(StateCharacter::Win, true);
        // The side passed along is the winner, not the side that has run out of units.
        BattleLink::Tell(&BattleLink::sideEmptied, TypePlayer::Player2);
        return;
    }
    const Vector3 here = transform().position();
    Character* nearest = nullptr;
    float nearestDistance = 0;
    for (Character* unit : players) {
        const float d = Vector3::Distance(here, unit->transform().position());
        // There is no distance limit: a target beyond reach is accepted and Move waits for it. Of
        // two equally near units the earlier in the roster stays.
        if (nearest == nullptr || d < nearestDistance) {
            nearest = unit;
            nearestDistance = d;
        }
    }
    Target = nearest;
    // A fresh target may be shot at on the next Move, even if the cool-down from the last one is
    // still running.
    canAttack = true;
    SetState(StateCharacter::Idle, true);
}

void DefenseCharacter::Move() {
    sf::CharacterInfo* info = CharacterInfo();
    if (Target == nullptr || !Target->IsLiveEnemyOf(info->TypePlayer)) {
        SetTarget(false);
        return;
    }
    // With Range 10 and two bodies of 0.5 the reach is 11; at exactly 11 the defender still waits.
    const float d = Vector3::Distance(transform().position(), Target->transform().position());
    // Out of reach: keep the target and wait for it.
    if (d >= info->Range + info->SizeCharacter + Target->CharacterInfo()->SizeCharacter) return;
    const float now = Time::time();
    if (canAttack) {
        canAttack = false;
        attacked = 0;
        BeginAttack();
    } else if (attacked == 2) {
        if (info->SpeedAttack <= now - timeStartAttack) {
            timeStartAttack = now;
            canAttack = true;
        }
    } else if (attacked == 1) {
        // The cool-down starts once the shot clip is back in idle.
        sf::CharacterAnimation* animation = CharacterAnimation();
        sf::Animator* animator = animation != nullptr ? animation->Animator() : nullptr;
        if (animator == nullptr ||
            animator->GetCurrentAnimatorStateInfo(0).IsName(sf::CharacterAnimation::Idle_KeyAnim)) {
            attacked = 2;
            timeStartAttack = now;
        }
    }
}

void DefenseCharacter::BeginAttack() {
    CharacterInfo()->StateCharacter = StateCharacter::Attack;
    const Vector3 here = transform().position();
    const Vector3 there = Target->transform().position();
    // The height difference is dropped so that the defender turns level instead of tilting down
    // from its tower. Directly above or below the target nothing is left to look along, and the
    // present rotation is kept.
    const Vector3 direction{there.x - here.x, 0, there.z - here.z};
    const Quaternion facing =
        direction.sqrMagnitude() > 0 ? Quaternion::LookRotation(direction) : transform().rotation();
    TweenManager::Instance().Rotate(transform(), facing, 0.5f).SetEase(Ease::Linear).OnComplete([this] {
        OnTurnDone();
    });
}

void DefenseCharacter::OnTurnDone() {
    SetState(StateCharacter::Attack, true);
    // The delayed call finds the method by its name, so the string must follow any renaming of
    // Attack.
    Invoke("Attack", timeAttack);
}

void DefenseCharacter::Attack() {
    Character::Attack();
    if (CharacterInfo()->IsDie) return;
    if (Target != nullptr) {
        if (prefabWeapon == nullptr || parentWeapon == nullptr) {
            Log::Error("A tower defender without a weapon or weapon bone cannot shoot: " + gameObject().name);
        } else if (auto* weapon = ObjectPool::Instance()
                                      .Spawn(*prefabWeapon, parentWeapon->position(),
                                             prefabWeapon->transform().localRotation)
                                      ->GetComponent<WeaponGeneral>()) {
            weapon->OnStart(Target, this, CharacterInfo()->Attack(), CharacterInfo()->BlastRadius());
        }
    }
    // Going back to idle also happens when no shot was fired; Move waits for the idle clip before
    // it starts the cool-down.
    SetState(StateCharacter::Idle, true);
}

void DefenseCharacter::RemapReferences(const CloneMap& map) {
    Character::RemapReferences(map);
    parentWeapon = parentWeapon ? map.Map(parentWeapon) : nullptr;
}

void DefenseCharacter::OnDisable() {
    CancelInvoke();
}

}  // namespace sf
