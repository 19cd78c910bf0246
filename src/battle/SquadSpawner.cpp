/*
 * Takes squads and soldiers from the object pool, readies them for their side and hands them back
 * when they leave. Spawning a squad places one soldier on each formation offset, and every soldier
 * goes through the same steps of side, scaled stats and roster. Since pooled objects keep what
 * they held, leftover soldiers are cleared on spawn and cell links on removal. Failures are logged
 * and give a null pointer.
 */
#include "battle/SquadSpawner.h"

#include "army/GroundUnit.h"
#include "battle/Formation.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/core/Log.h"
#include "platform/engine/ObjectPool.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataLevel.h"
#include "units/Character.h"

namespace sf {

namespace {

// Iterating a snapshot: units leave the lists while they are recycled.
std::vector<Transform*> Snapshot(const std::vector<Transform*>& list) {
    return list;
}

}  // namespace

// Only an enemy with a level record gets the leads and the difficulty factor; without a record it
// keeps the defaults of StartScale. The player's soldiers are tripled on an advert replay and
// otherwise keep the defaults too.
StartScale SquadSpawner::CampaignScale(const Manager& manager, TypePlayer side) {
    StartScale scale;
    if (side == TypePlayer::Player2) {
        if (const DataLevel* record = CharacterInfo::CampaignLevelRecord()) {
            scale.hpLead = record->hpDecrease;
            scale.attackLead = record->damageDecrease;
            scale.times = manager.difficultDegree;
        }
    } else if (manager.isReplayWatchAds) {
        scale.times = 3;
    }
    return scale;
}

// The returned squad has soldiers but no cell or card yet. A kind whose soldiers can't be made
// still yields a squad, only an empty one, because the results of SpawnSolider are not checked
// here.
SquadController* SquadSpawner::SpawnSquad(int id, Vector3 postion, int level, bool isPlayer1) {
    GameController& controller = m_.Controller();
    if (!controller.squadPrefab) {
        Log::Error("the scene has no squad template");
        return nullptr;
    }
    const int n = controller.GetDataSoldierUpgrade(id, level).amount;
    GameObject* object = ObjectPool::Instance().Spawn(*controller.squadPrefab, postion, Quaternion::identity(),
                                                      isPlayer1 ? m_.troop1 : m_.troop2);
    auto* squad = object->GetComponent<SquadController>();
    if (!squad || !squad->soliderParent) {
        Log::Error("the squad template has no SquadController with a soldier parent");
        ObjectPool::Instance().Recycle(*object);
        return nullptr;
    }
    // A recycled squad may still hold the soldiers of its last life.
    for (Transform* child : Snapshot(squad->soliderParent->children()))
        ObjectPool::Instance().Recycle(child->gameObject());
    for (const Vector3& offset : Formation::Spawn(n, m_.distTroop))
        SpawnSolider(id, level, squad->soliderParent, offset, isPlayer1);
    return squad;
}

// The position is an offset under the parent, and a null result means that nothing was left on the
// field.
Character* SquadSpawner::SpawnSolider(int id, int level, Transform* parent, Vector3 postition,
                                      bool isPLayer1) {
    GameController& controller = m_.Controller();
    if (id < 0 || id >= static_cast<int>(controller.troopPrefabs.size()) ||
        !controller.troopPrefabs[static_cast<size_t>(id)]) {
        Log::Error("no soldier template for kind " + std::to_string(id));
        return nullptr;
    }
    GameObject* object = ObjectPool::Instance().Spawn(*controller.troopPrefabs[static_cast<size_t>(id)],
                                                      postition, Quaternion::identity(), parent);
    auto* info = object->GetComponent<CharacterInfo>();
    auto* character = object->GetComponent<Character>();
    if (!info || !character) {
        std::vector<bool>& reported = m_.reportedKinds_;
        // One flag per kind, grown on demand: kind 4 on an empty list makes five entries, all
        // false, and then sets the last. A squad of nine therefore logs one warning, not nine.
        if (reported.size() <= static_cast<size_t>(id)) reported.resize(static_cast<size_t>(id) + 1);
        if (!reported[static_cast<size_t>(id)]) {
            Log::Warning("soldier kind " + std::to_string(id) + " has no unit behaviour yet; its squads stand empty");
            reported[static_cast<size_t>(id)] = true;
        }
        ObjectPool::Instance().Recycle(*object);
        return nullptr;
    }
    const TypePlayer side = isPLayer1 ? TypePlayer::Player1 : TypePlayer::Player2;
    // The side and the scaled stats are set before the unit joins its list, so whoever walks the
    // list finds it complete.
    info->SetTypeCharacter(side);
    info->OnStart(id, controller.GetDataSoldierUpgrade(id, level), CampaignScale(m_, side));
    character->AddToList();
    return character;
}

// With isRemoveComplete false the squad leaves the field but its card stays in the player's
// arrangement.
void SquadSpawner::RemoveSquadSolider(SquadController* squad, bool isRemoveComplete) {
    if (!squad) return;
    GameController& controller = m_.Controller();
    if (isRemoveComplete && squad->disposeSolider) {
        for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
            // Cards are matched by id, not by pointer. The loop has to end after a removal, which
            // may change the list being walked.
            if (card->idDisposeSolider == squad->disposeSolider->idDisposeSolider) {
                controller.RemoveUserDisposeSolider(card.get());
                break;
            }
        }
    }
    if (squad->soliderParent) {
        for (Transform* child : Snapshot(squad->soliderParent->children())) {
            // A unit leaves its list before it returns to the pool, or the list would keep a
            // recycled object.
            if (auto* unit = child->gameObject().GetComponent<Character>()) unit->RemoveFromList();
            ObjectPool::Instance().Recycle(child->gameObject());
        }
    }
    // Cut on both ends: the cell becomes free, and the pooled squad forgets where it stood.
    if (squad->groundUnit) {
        squad->groundUnit->squad = nullptr;
        squad->groundUnit = nullptr;
    }
    ObjectPool::Instance().Recycle(squad->gameObject());
}

}  // namespace sf
