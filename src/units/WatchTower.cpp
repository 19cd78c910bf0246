#include "units/WatchTower.h"

#include <algorithm>

#include "battle/Manager.h"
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
    Manager* manager = Manager::instance;
    if (manager != nullptr) manager->watchTowers.push_back(this);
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
    const DataCharacterUpgrade& stats = gc->GetDataSoldierUpgrade(1, 1);
    sf::CharacterInfo* info = defenseSolider->CharacterInfo();
    info->SetTypeCharacter(TypePlayer::Player2);
    info->OnStart(1, ratio * stats.hp, ratio * stats.attack, stats.armor, stats.speedAttack, 10, 0, 0, false);
    defenseSolider->AddToList();
}

bool WatchTower::DefenderStands() const {
    return defenseSolider != nullptr && !defenseSolider->CharacterInfo()->IsDie;
}

void WatchTower::OnStart() {
    if (defenseSolider != nullptr) defenseSolider->SetTarget(true);
}

void WatchTower::Update() {
    const Manager* manager = Manager::instance;
    if (manager == nullptr || !manager->isFighting || isBreak || !DefenderStands()) return;
    defenseSolider->Move();
}

void WatchTower::TakeDamage(float attack) {
    hp -= attack;
    if (hp > 0 || isBreak) return;
    isBreak = true;
    if (Manager* manager = Manager::instance) {
        auto& posts = manager->watchTowers;
        posts.erase(std::remove(posts.begin(), posts.end(), this), posts.end());
    }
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
    if (TweenManager::Exists()) TweenManager::Instance().KillTweensOf(transform());
    ObjectPool::Instance().Recycle(gameObject());
}

void WatchTower::RemapReferences(const CloneMap& map) {
    defenseSolider = map.Map(defenseSolider);
}

}  // namespace sf
