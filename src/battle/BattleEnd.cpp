#include "battle/BattleEnd.h"

#include <vector>

#include "battle/Legion.h"
#include "battle/Manager.h"
#include "platform/core/Random.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/navigation/PathService.h"
#include "platform/storage/SaveBatch.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "units/Character.h"
#include "units/DefenseCharacter.h"
#include "units/Priest.h"

namespace sf {

namespace {

// Iterating a snapshot: units leave the lists while they are recycled.
template <class T>
std::vector<T> Snapshot(const std::vector<T>& list) {
    return list;
}

}  // namespace

void BattleEnd::OnEndGame() {
    GameController& controller = m_.Controller();
    controller.SetLevelSpeed(controller.LevelSpeed() + (Time::time() - m_.timeStartLevel));
    m_.StopBattleRoutines();
    Time::SetTimeScale(1);
    if (m_.screens.battleEnded) m_.screens.battleEnded();
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
        sound->StopBGAudioSource();
        sound->PlayMediumAudioSource(sound->endGame, false);
    }
    m_.isFighting = false;
    m_.isEndGame = true;
    m_.endGameRoutine = m_.StartCoroutine(CoroutineEndgame(m_));
}

Coroutine BattleEnd::CoroutineEndgame(Manager& m) {
    co_await WaitForSeconds{0.1f};
    const bool lostAtTheEnd = m.legion1.troop.empty() || m.playerStalled_;
    for (Character* unit : Snapshot(lostAtTheEnd ? m.legion2.troop : m.legion1.troop))
        unit->SetState(StateCharacter::Win, true);
    co_await WaitForSeconds{3};
    // A shot still in the air may have taken the last soldier meanwhile: that battle is lost.
    const bool lost = m.legion1.troop.empty() || m.playerStalled_;
    if (lost) {
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
            sound->PlayMediumAudioSource(sound->loseGame, false);
        }
        m.isLose = true;
    } else {
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
            sound->PlayMediumAudioSource(sound->winGame, false);
        }
    }
    {
        // A win's new level and what the end screen saves as it opens (the pay) commit as one step.
        SaveBatch step(m.Controller().stores);
        if (!lost) m.Controller().SetLevelPlay(m.Controller().LevelPlay() + 1);
        if (m.screens.endScreen) m.screens.endScreen(!lost);
    }
    co_await WaitForSeconds{1};
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->homeBG, true);
}

bool BattleEnd::CanAct(const Legion& side, const Legion& other, bool behindTower) {
    for (Character* unit : side.troop) {
        // Defenders shoot whoever comes; soldiers strike soldiers, defenders and defences alike.
        Priest* priest = unit->AsPriest();
        if (priest == nullptr) return true;
        for (Character* enemy : other.troop) {
            // Soldiers waiting behind a standing tower are out of everyone's reach.
            if (behindTower && enemy->AsFighter() != nullptr) continue;
            if (priest->CanTarget(*enemy)) return true;
        }
    }
    return false;
}

void BattleEnd::EndAStalledBattle() {
    if (!m_.isFighting || m_.isEndGame || m_.legion1.troop.empty() || m_.legion2.troop.empty()) return;
    // Priests facing only tower defenders could stand for ever: the side that can do nothing more
    // to the other has lost.
    if (!CanAct(m_.legion1, m_.legion2, m_.tower != nullptr)) {
        m_.playerStalled_ = true;
        OnEndGame();
    } else if (!CanAct(m_.legion2, m_.legion1, false)) {
        OnEndGame();
    }
}

void BattleEnd::BreakTower() {
    m_.isFirstAttack = false;
    m_.breakRoutine = m_.StartCoroutine(CoroutineBreak(m_));
}

Coroutine BattleEnd::CoroutineBreak(Manager& m) {
    for (DefenseCharacter* defender : Snapshot(m.legion2.defenseTroops)) {
        defender->RemoveFromList();
        ObjectPool::Instance().Recycle(defender->gameObject());
    }
    m.tower = nullptr;
    if (m.towerPrefab) m.towerPrefab->SetActive(false);
    if (PathService* graph = m.Graph()) graph->UpdateGraphs(m.obstacleStripCenter, m.obstacleStripSize);
    co_await WaitForSeconds{0.1f};
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->preBattle, false);
    m.isFighting = true;
    m.StartUnits(m.legion1);
    m.StartUnits(m.legion2);
    if (m.activeFlag && m.flag) m.flag->SetActive(true);
}

void BattleEnd::VibrateTransform(Transform* tf, float timeVibrate, float maxAngle) {
    if (tf) m_.vibrateRoutine = m_.StartCoroutine(CoroutineVibrateTransform(tf, timeVibrate, maxAngle));
}

Coroutine BattleEnd::CoroutineVibrateTransform(Transform* tf, float timeVibrate, float maxAngle) {
    // About the model's own rest pose: whatever way it was built, it shakes upright.
    const Quaternion rest = tf->localRotation;
    float t = timeVibrate - Time::deltaTime();
    while (t > 0) {
        tf->localRotation = rest * Quaternion::Euler(0, 0, Random::Range(-0.75f * maxAngle, 0.75f * maxAngle));
        t -= 2 * Time::deltaTime();
        co_await WaitForEndOfFrame{};
    }
    tf->localRotation = rest;
}

}  // namespace sf
