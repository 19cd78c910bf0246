/*
 * Lays out the battlefield for the current campaign level, writing its results into the manager's
 * fields. OnPreStart clears what the last battle left, SetMap then raises the obstacles and moves
 * the enemy grid, and only after that are the armies spawned on their cells, by way of the
 * manager, which calls back into SpawnArmy. The soldier counters come last. Map, enemy army and
 * enemy counter all take their level data from ChooseLevelRecord, so they agree on the record. The
 * path graph is rescanned a moment later through a named invoke on the manager.
 */
#include "battle/BattleSetUp.h"

#include "army/CellSprite.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/EnvironmentManager.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/core/Log.h"
#include "platform/engine/ObjectPool.h"
#include "platform/navigation/PathService.h"
#include "platform/physics/Collider.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "units/CameraManager.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf {

namespace {

// Scene objects may be unassigned, so a null one is skipped.
void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void BattleSetUp::OnPreStart() {
    m_.timeStartLevel = 0;
    m_.playerStalled_ = false;
    m_.power1 = m_.power2 = 0;
    m_.bonusDamageUser = m_.bonusDamageEnemy = 0;
    // SetMap raises this again where it is needed. curBarrier is deliberately not reset here: a
    // value left by the previous level is what tells ReCalculateMap that the strip still needs a
    // rescan.
    m_.needUpgradeGraph = false;
    m_.isFirstAttack = false;
    m_.isEndGame = false;
    Show(m_.flag, false);
    if (CameraManager::instance) CameraManager::instance->OnStartFight(0);
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->campaignBG, true);
    if (m_.screens.levelPrepared) m_.screens.levelPrepared(m_.Controller().LevelPlay());
    if (m_.groundController1) {
        // The cells still point at the squads of the previous set-up; SpawnArmy links the new
        // ones.
        for (GroundUnit* cell : m_.groundController1->groundUnits) {
            if (cell) cell->squad = nullptr;
        }
    }
    if (m_.groundController1) Show(&m_.groundController1->gameObject(), true);
    if (m_.groundController2) Show(&m_.groundController2->gameObject(), true);
    Show(m_.gameplayObj, true);
    Show(m_.camObj, true);
    // Must precede the spawning: SetMap shifts the enemy grid along z, and SpawnArmy reads the
    // world position of its cells.
    SetMap();
    m_.SpawnCharacterForBattle();
    SetAmountEnemy();
    SetAmountUser();
}

// Up to level 100 the record is the level's own, so level 37 reads index 36 with factor 1. From
// 101 on, the controller picks a record and the factor becomes 1 plus its difficulty degree.
// Returns null, after logging, when the index falls outside the list; level 0 gives index -1 and
// ends there. The pointer refers into the controller's list, so the caller does not own it.
const DataLevel* BattleSetUp::ChooseLevelRecord(float& factor) {
    GameController& controller = m_.Controller();
    const auto& levels = controller.scriptableDataLevelCampaign->dataAllLevel.dataLevels;
    const int levelPlay = controller.LevelPlay();
    factor = 1;
    int index = levelPlay - 1;
    if (levelPlay >= 101) {
        // One set-up asks for the record several times; remembering the level keeps the later
        // calls from generating the map again.
        if (levelPlay != controller.LevelSetData()) {
            controller.SetLevelSetData(levelPlay);
            controller.GenerateMap(levelPlay - controller.dataMapGeneration.levelStart);
        }
        index = controller.NextLevelID();
        factor = 1 + controller.DifficultDegree();
    }
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        Log::Error("campaign level " + std::to_string(levelPlay) + " has no level record (index " +
                   std::to_string(index) + ")");
        return nullptr;
    }
    return &levels[static_cast<size_t>(index)];
}

void BattleSetUp::SetMap() {
    if (EnvironmentManager::instance) EnvironmentManager::instance->SetMap();
    float f = 1;
    const DataLevel* record = ChooseLevelRecord(f);
    // Without a record the values are zero, which leads to a field with no tower, watch towers or
    // barrier.
    const float hpTower = record ? record->hpTower : 0;
    const float hpWatchTower = record ? record->hpWatchTower : 0;
    const int barrier = record ? record->barrier : 0;

    auto hideBarriers = [this] {
        for (GameObject* b : m_.barriers) Show(b, false);
    };
    Transform* enemyGrid = m_.groundController2 ? &m_.groundController2->transform() : nullptr;
    // A tower takes precedence over watch towers, and these over a barrier. The factor serves only
    // in the test for a positive value here; the hit points are not passed on.
    if (f * hpTower > 0) {
        if (enemyGrid) enemyGrid->localPosition = Vector3(0, 0, m_.groundEnemyTowerZ);
        if (m_.towerPrefab) m_.towerPrefab->transform().localPosition = m_.posTower;
        // The rest of the battle tests this pointer to know whether a tower stands, so the other
        // branch must set it to null.
        m_.tower = m_.towerPrefab ? m_.towerPrefab->GetComponent<Tower>() : nullptr;
        Show(m_.towerPrefab, true);
        if (m_.tower) m_.tower->OnPrestart();
        hideBarriers();
        m_.needUpgradeGraph = true;
        m_.curBarrier = Manager::kBarrierTower;
    } else {
        if (enemyGrid) enemyGrid->localPosition = Vector3(0, 0, m_.groundEnemyZ);
        if (f * hpWatchTower > 0) {
            RaiseWatchTowers();
            m_.needUpgradeGraph = true;
            m_.curBarrier = Manager::kBarrierWatchTowers;
            hideBarriers();
        } else {
            bool anyShown = false;
            for (size_t i = 0; i < m_.barriers.size(); ++i) {
                // Barriers are numbered from 1 in the record: 2 shows barriers[1] and sets
                // curBarrier to 1, while 0 shows none.
                const bool shown = static_cast<int>(i) + 1 == barrier;
                Show(m_.barriers[i], shown);
                if (shown) {
                    m_.curBarrier = static_cast<int>(i);
                    anyShown = true;
                }
            }
            // On an open field curBarrier keeps its old value. If an obstacle stood there before,
            // one more rescan frees the strip; if it is already kBarrierNone, ReCalculateMap does
            // nothing.
            if (!anyShown) m_.needUpgradeGraph = true;
        }
        Show(m_.towerPrefab, false);
        m_.tower = nullptr;
    }
    // The name must match the one registered in the manager's constructor.
    m_.Invoke("ReCalculateMap", 0.1f);
}

void BattleSetUp::RaiseWatchTowers() {
    const WatchTower* prefab =
        m_.watchTowerPrefab ? m_.watchTowerPrefab->GetComponent<WatchTower>() : nullptr;
    if (!prefab) {
        Log::Error("the scene has no watch-tower template; the level is fought without watch towers");
        return;
    }
    // Stays set even when the posts are broken in the fight, so that FieldCleanUp still asks for a
    // rescan of the strip they stood in.
    m_.watchTowersRaised_ = true;
    for (const Vector3& place : m_.posSpawnWatchTowers) {
        WatchTower* post =
            ObjectPool::Instance().Spawn(*prefab, place, Quaternion::identity(), m_.watchTowerParent);
        if (post) post->OnPreStart();
    }
}

// kBarrierNone means there is nothing to rescan. When needUpgradeGraph is set, the marker drops
// back to kBarrierNone after the scan, so the request is served once; a numbered barrier keeps its
// marker.
void BattleSetUp::ReCalculateMap() {
    if (m_.curBarrier == Manager::kBarrierNone) return;
    if (PathService* graph = m_.Graph()) graph->UpdateGraphs(m_.obstacleStripCenter, m_.obstacleStripSize);
    if (m_.needUpgradeGraph) m_.curBarrier = Manager::kBarrierNone;
}

void BattleSetUp::SpawnArmy(bool isPlayer1) {
    GroundController* grid = isPlayer1 ? m_.groundController1 : m_.groundController2;
    if (!grid) return;
    std::vector<std::shared_ptr<DisposeSolider>> cards;
    if (isPlayer1) {
        // Copies the pointers, not the cards: a player's squad shares its card with the
        // controller's army data.
        cards = m_.Controller().dataUserDisposeTroop.disposeSoliders;
    } else {
        const DataLevel* record = ChooseLevelRecord(m_.difficultDegree);
        if (!record) return;
        // The enemy's cards are read-only design data; each squad keeps its own copy.
        for (const DisposeSolider& card : record->disposeSoliders)
            cards.push_back(std::make_shared<DisposeSolider>(card));
    }
    for (const std::shared_ptr<DisposeSolider>& card : cards) {
        // A negative position marks a card that is not on the grid.
        if (card->position < 0) continue;
        if (card->position >= GroundController::kCells) {
            Log::Error("a card stands on cell " + std::to_string(card->position) +
                       ", beyond the grid; left out");
            continue;
        }
        GroundUnit* cell = grid->groundUnits[static_cast<size_t>(card->position)];
        if (!cell) continue;
        SquadController* squad =
            m_.SpawnSquad(card->idSolider, cell->transform().position(), card->levelSolider, isPlayer1);
        if (!squad) continue;
        squad->OnStart();
        // Only the player's squads get an enabled collider.
        if (squad->col) squad->col->SetEnabled(isPlayer1);
        // Squad and cell refer to each other, and the squad keeps its card; the three links belong
        // together.
        squad->groundUnit = cell;
        squad->disposeSolider = card;
        cell->squad = squad;
    }
}

// Adds up the soldiers each card stands for, so cards worth 5 and 3 give 8. The counter then falls
// as units die, while maxAmountEnemySoldier keeps the starting number.
void BattleSetUp::SetAmountEnemy() {
    m_.difficultDegree = 1;
    const DataLevel* record = ChooseLevelRecord(m_.difficultDegree);
    int sum = 0;
    if (record) {
        for (const DisposeSolider& card : record->disposeSoliders) {
            sum += m_.Controller().GetDataSoldierUpgrade(card.idSolider, card.levelSolider).amount;
        }
    }
    m_.SetAmountEnemySolider(sum);
    m_.maxAmountEnemySoldier = sum;
}

void BattleSetUp::SetAmountUser() {
    int sum = 0;
    for (const auto& card : m_.Controller().dataUserDisposeTroop.disposeSoliders) {
        // Cards off the grid do not fight, so they are not counted.
        if (card->position != -1)
            sum += m_.Controller().GetDataSoldierUpgrade(card->idSolider, card->levelSolider).amount;
    }
    m_.SetAmountUserSolider(sum);
}

// Below level 5 only the starter cells can be used: they are drawn at 0.5 opacity, the others at
// 0.14 with their colliders off. From level 5 on, every cell is usable at an even 0.28.
void BattleSetUp::SetColliderGroundUnit() {
    if (!m_.groundController1) return;
    const bool starterLevels = m_.Controller().LevelPlay() < 5;
    for (int i = 0; i < GroundController::kCells; ++i) {
        const auto slot = static_cast<size_t>(i);
        const bool usable = !starterLevels || GroundController::IsStarterCell(i);
        const float opacity = !starterLevels ? 0.28f : (usable ? 0.5f : 0.14f);
        if (CellSprite* sprite = m_.groundController1->spriteRenderers[slot])
            sprite->color = Color(1, 1, 1, opacity);
        if (BoxCollider* box = m_.groundController1->boxColliders[slot]) box->SetEnabled(usable);
    }
}

}  // namespace sf
