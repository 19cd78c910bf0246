/*
 * Takes the stronghold through a battle: OnPrestart sets its hit points and raises the defenders,
 * OnStart has them pick targets, Update steps them during the fight, TakeDamage breaks and sinks
 * the tower, and RecycleTower clears up. After they are raised, the defenders are reached through
 * the Player2 legion's defenseTroops. The rest of the battle learns of the fall through
 * towerBroken and towerSunk.
 */
#include "units/Tower.h"

#include <vector>

#include "battle/Legion.h"
#include "units/BattleLink.h"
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
    // An even row leaves the middle slot empty: with dist 1.4 the two inner defenders stand at 1.4
    // and -1.4, so 2.8 apart, while the others keep 1.4 between neighbours.
    return i % 2 == 0 ? half + 1 : -half - 1;
}

void Tower::Awake() {
    if (model != nullptr) modelRest_ = model->localRotation;
}

void Tower::OnPrestart() {
    // Must be cleared for each battle, since TakeDamage does not break a tower that is already
    // marked broken.
    isBreak = false;
    if (model != nullptr) model->localRotation = modelRest_;
    const DataLevel* record = CharacterInfo::CampaignLevelRecord();
    const GameController* gc = GameController::instance;
    // Without a level record or controller, hp keeps its earlier value and no defenders are
    // raised.
    if (record == nullptr || gc == nullptr) return;
    hp = record->hpTower;
    const float ratio = record->ratio;
    const int n = record->amountEnemy;
    if (defensePrefab == nullptr || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        const Vector3 at{dist * static_cast<float>(DefenderSlot(i, n)), 3.277f, 1.03f};
        GameObject* copy = ObjectPool::Instance().Spawn(
            *defensePrefab, at, defensePrefab->transform().localRotation, &transform());
        auto* defender = copy->GetComponent<DefenseCharacter>();
        if (defender == nullptr) continue;
        defender->Raise(defenderRow, ratio);
    }
}

void Tower::OnStart() {
    Legion* enemy = BattleLink::LegionOf(TypePlayer::Player2);
    if (enemy == nullptr) return;
    // A copy, so the loop stays valid if picking a target changes the roster.
    const std::vector<DefenseCharacter*> defenders = enemy->defenseTroops;
    for (DefenseCharacter* defender : defenders) defender->SetTarget(true);
}

void Tower::Update() {
    // Only the battle's own tower drives defenders.
    Legion* enemy = BattleLink::LegionOf(TypePlayer::Player2);
    if (enemy == nullptr || !BattleLink::IsFighting() || BattleLink::Tower() != this) return;
    auto& defenders = enemy->defenseTroops;
    // Indexed with the size read afresh each time, so a change to the roster during a Move cannot
    // leave a dangling iterator.
    for (size_t i = 0; i < defenders.size(); ++i) defenders[i]->Move();
}

void Tower::TakeDamage(float attack) {
    hp -= attack;
    // Later hits still lower hp below 0, but isBreak keeps the sound, the effect and the sinking
    // from starting again.
    if (hp > 0 || isBreak) return;
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
        sound->StopBGAudioSource();
        sound->PlayMediumAudioSource(sound->towerBreak, false);
    }
    isBreak = true;
    PlayEffect(explosionTower, true);
    BattleLink::Tell(&BattleLink::towerBroken, model);
    // Sinking waits 1 second and lasts 3, so towerSunk is told about 4 seconds after towerBroken.
    TweenManager::Instance().MoveY(transform(), -7.25f, 3).SetDelay(1).SetEase(Ease::Linear).OnComplete([] {
        BattleLink::Tell(&BattleLink::towerSunk);
    });
}

void Tower::RecycleTower() {
    // Stops a sinking still under way, which would otherwise go on moving the tower after the
    // clean-up.
    if (TweenManager::Exists()) TweenManager::Instance().KillTweensOf(transform());
    PlayEffect(explosionTower, false);
    Legion* enemy = BattleLink::LegionOf(TypePlayer::Player2);
    if (enemy == nullptr) return;
    // Copied because RemoveFromList takes entries out of the very list being walked.
    const std::vector<DefenseCharacter*> defenders = enemy->defenseTroops;
    for (DefenseCharacter* defender : defenders) {
        defender->RemoveFromList();
        ObjectPool::Instance().Recycle(defender->gameObject());
    }
    // Dead defenders are out of the rosters, and their delayed recycle stops when the tower hides.
    for (Transform* child : std::vector<Transform*>(transform().children())) {
        // IsSpawned keeps defenders already returned by the loop above from being recycled twice.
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
