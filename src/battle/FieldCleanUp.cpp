#include "battle/FieldCleanUp.h"

#include <algorithm>
#include <vector>

#include "battle/Manager.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "units/Character.h"
#include "units/FightCharacter.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf {

namespace {

// Iterating a snapshot: units and squads leave the lists while they are recycled.
template <class T>
std::vector<T> Snapshot(const std::vector<T>& list) {
    return list;
}

}  // namespace

void FieldCleanUp::RecycleCharacter() {
    ObjectPool& pool = ObjectPool::Instance();
    // A return to the trainer in the middle of a battle must not leave the bonus growing, nor the
    // next arrangement fighting at battle speed.
    m_.StopBattleRoutines();
    m_.isFighting = false;
    Time::SetTimeScale(1);
    for (GameObject* coin : Snapshot(m_.coinIngame)) {
        for (Behaviour* behaviour : coin->GetComponents<Behaviour>()) behaviour->CancelInvoke();
        pool.Recycle(*coin);
    }
    m_.coinIngame.clear();
    for (Character* unit : Snapshot(m_.legion1.troop)) {
        unit->ResetCharacter();
        pool.Recycle(unit->gameObject());
    }
    for (Character* unit : Snapshot(m_.legion2.troop)) {
        if (unit->AsFighter() == nullptr) continue;  // tower defenders go with their tower
        unit->ResetCharacter();
        pool.Recycle(unit->gameObject());
    }
    for (GameObject* item : Snapshot(m_.weapon)) pool.Recycle(*item);
    m_.weapon.clear();
    // Before the rosters are cleared: the tower finds its defenders through them.
    const bool obstacleGone = m_.tower || m_.watchTowersRaised_;
    m_.watchTowersRaised_ = false;
    if (m_.tower) m_.tower->RecycleTower();
    m_.tower = nullptr;
    if (m_.towerPrefab) m_.towerPrefab->SetActive(false);
    for (WatchTower* post : Snapshot(m_.watchTowers)) {
        std::erase(m_.watchTowers, post);
        post->Break();
    }
    // The strip they stood in is rescanned with the next set-up, whatever that level holds.
    if (obstacleGone && m_.curBarrier == Manager::kBarrierNone) m_.curBarrier = Manager::kBarrierTower;
    m_.legion1.Clear();
    m_.legion2.Clear();
    for (Transform* parent : {m_.troop1, m_.troop2}) {
        if (!parent) continue;
        for (Transform* squad : Snapshot(parent->children())) pool.Recycle(squad->gameObject());
    }
}

}  // namespace sf
