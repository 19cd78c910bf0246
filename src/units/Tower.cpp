#include "units/Tower.h"

#include <vector>

#include "battle/Legion.h"
#include "battle/Manager.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataLevel.h"
#include "units/CharacterInfo.h"
#include "units/DefenseCharacter.h"

namespace sf {

namespace {

// The break effect may be several systems (dust, debris) on the effect object and its children.
void PlayEffect(GameObject* effect, bool play) {
    if (effect == nullptr) return;
    if (play) effect->SetActive(true);
    for (ParticleSystem* particles : effect->GetComponentsInChildren<ParticleSystem>(true)) {
        if (play) {
            particles->Play();
        } else {
            particles->Stop();
        }
    }
}

}  // namespace

int Tower::DefenderSlot(int i, int n) {
    const int half = i / 2;
    if (n % 2 == 1) {
        if (i == 0) return 0;
        return i % 2 == 0 ? half : -half - 1;
    }
    return i % 2 == 0 ? half + 1 : -half - 1;
}

void Tower::Awake() {
    if (model != nullptr) modelRest_ = model->localRotation;
}

void Tower::OnPrestart() {
    isBreak = false;
    if (model != nullptr) model->localRotation = modelRest_;
    const DataLevel* record = CharacterInfo::CampaignLevelRecord();
    const GameController* gc = GameController::instance;
    if (record == nullptr || gc == nullptr) return;
    hp = record->hpTower;
    const float ratio = record->ratio;
    const int n = record->amountEnemy;
    if (defensePrefab == nullptr || n <= 0) return;
    const DataCharacterUpgrade& stats = gc->GetDataSoldierUpgrade(1, 1);
    for (int i = 0; i < n; ++i) {
        const Vector3 at{dist * static_cast<float>(DefenderSlot(i, n)), 3.277f, 1.03f};
        GameObject* copy = ObjectPool::Instance().Spawn(
            *defensePrefab, at, defensePrefab->transform().localRotation, &transform());
        auto* defender = copy->GetComponent<DefenseCharacter>();
        if (defender == nullptr) continue;
        sf::CharacterInfo* info = defender->CharacterInfo();
        info->SetTypeCharacter(TypePlayer::Player2);
        info->OnStart(1, ratio * stats.hp, ratio * stats.attack, stats.armor, stats.speedAttack, 10, 0, 0,
                      false);
        defender->AddToList();
    }
}

void Tower::OnStart() {
    Manager* manager = Manager::instance;
    if (manager == nullptr) return;
    const std::vector<DefenseCharacter*> defenders = manager->legion2.defenseTroops;
    for (DefenseCharacter* defender : defenders) defender->SetTarget(true);
}

void Tower::Update() {
    Manager* manager = Manager::instance;
    // Only the battle's own tower drives defenders.
    if (manager == nullptr || !manager->isFighting || manager->tower != this) return;
    auto& defenders = manager->legion2.defenseTroops;
    for (size_t i = 0; i < defenders.size(); ++i) defenders[i]->Move();
}

void Tower::TakeDamage(float attack) {
    hp -= attack;
    if (hp > 0 || isBreak) return;
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
        sound->StopBGAudioSource();
        sound->PlayMediumAudioSource(sound->towerBreak, false);
    }
    isBreak = true;
    Manager* manager = Manager::instance;
    if (manager != nullptr) manager->isFighting = false;
    PlayEffect(explosionTower, true);
    if (manager != nullptr && model != nullptr) manager->VibrateTransform(model, 5, 0.5f);
    TweenManager::Instance().MoveY(transform(), -7.25f, 3).SetDelay(1).SetEase(Ease::Linear).OnComplete([] {
        if (Manager::instance != nullptr) Manager::instance->BreakTower();
    });
}

void Tower::RecycleTower() {
    if (TweenManager::Exists()) TweenManager::Instance().KillTweensOf(transform());
    PlayEffect(explosionTower, false);
    Manager* manager = Manager::instance;
    if (manager == nullptr) return;
    const std::vector<DefenseCharacter*> defenders = manager->legion2.defenseTroops;
    for (DefenseCharacter* defender : defenders) {
        defender->RemoveFromList();
        ObjectPool::Instance().Recycle(defender->gameObject());
    }
    // Dead defenders are out of the rosters, and their delayed recycle stops when the tower hides.
    for (Transform* child : std::vector<Transform*>(transform().children())) {
        if (child->gameObject().GetComponent<DefenseCharacter>() != nullptr &&
            ObjectPool::Instance().IsSpawned(child->gameObject()))
            ObjectPool::Instance().Recycle(child->gameObject());
    }
}

void Tower::RemapReferences(const CloneMap& map) {
    model = model ? map.Map(model) : nullptr;
    explosionTower = map.Map(explosionTower);
}

}  // namespace sf
