/*
 * Runs a watch tower from spawn to recycling, together with the one defender it raises as its
 * child. OnPreStart resets the state and spawns the defender, OnStart gives it a target, and
 * Update moves it while the battle is on. When damage uses up the hit points, isBreak ends that,
 * and a three-second sinking tween leads to Break, which returns both objects to the pool.
 */
#include "units/WatchTower.h"

#include <algorithm>

#include "units/BattleLink.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/tween/TweenManager.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataLevel.h"
#include "units/CharacterInfo.h"
#include "units/DefenseCharacter.h"

namespace sf {

void WatchTower::OnPreStart() {
    BattleLink::Tell(&BattleLink::watchTowerRaised, *this);
    // Reset before the early returns, so a reused watch tower starts unbroken and without its
    // former defender even when there is no campaign record.
    defenseSolider = nullptr;
    isBreak = false;
    const DataLevel* record = CharacterInfo::CampaignLevelRecord();
    const GameController* gc = GameController::instance;
    if (record == nullptr || gc == nullptr) return;
    hp = record->hpWatchTower;
    const float ratio = record->ratio;
    if (defensePrefab == nullptr) return;
    GameObject* copy = ObjectPool::Instance().Spawn(*defensePrefab, posSpawnEnemy,
                                                    defensePrefab->transform().localRotation, &transform());
    defenseSolider = copy->GetComponent<DefenseCharacter>();
    if (defenseSolider == nullptr) return;
    defenseSolider->Raise(defenderRow, ratio);
}

// The pointer outlives the defender's death, so IsDie has to be tested as well.
bool WatchTower::DefenderStands() const {
    return defenseSolider != nullptr && !defenseSolider->CharacterInfo()->IsDie;
}

void WatchTower::OnStart() {
    if (defenseSolider != nullptr) defenseSolider->SetTarget(true);
}

void WatchTower::Update() {
    if (!BattleLink::IsFighting() || isBreak || !DefenderStands()) return;
    defenseSolider->Move();
}

void WatchTower::TakeDamage(float attack) {
    hp -= attack;
    // Blows that arrive while it sinks still lower hp but start no second tween. From 10 hp, blows
    // of 6 leave 4 and then -2, and the second one breaks it.
    if (hp > 0 || isBreak) return;
    isBreak = true;
    BattleLink::Tell(&BattleLink::watchTowerBroken, *this);
    // It stops being a target at once, but is not killed.
    if (DefenderStands()) defenseSolider->RemoveFromList();
    TweenManager::Instance().MoveY(transform(), -1.2f, 3).SetEase(Ease::Linear).OnComplete([this] {
        Break();
    });
}

void WatchTower::Break() {
    // A defender shot dead is recycled too: its own delayed recycle stops with the watch tower.
    if (defenseSolider != nullptr && ObjectPool::Instance().IsSpawned(defenseSolider->gameObject()))
        ObjectPool::Instance().Recycle(defenseSolider->gameObject());
    defenseSolider = nullptr;
    // Break is public and may come before the sinking ends; a tween left running would move the
    // pooled object and call Break again.
    if (TweenManager::Exists()) TweenManager::Instance().KillTweensOf(transform());
    ObjectPool::Instance().Recycle(gameObject());
}

void WatchTower::RemapReferences(const CloneMap& map) {
    defenseSolider = map.Map(defenseSolider);
}

}  // namespace sf
