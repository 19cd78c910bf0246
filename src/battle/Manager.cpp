#include "battle/Manager.h"

#include <algorithm>
#include <limits>

#include "army/CellSprite.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/EnvironmentManager.h"
#include "battle/Formation.h"
#include "battle/SquadController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/navigation/PathService.h"
#include "platform/physics/Collider.h"
#include "platform/storage/SaveBatch.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "units/CameraManager.h"
#include "units/Character.h"
#include "units/DefenseCharacter.h"
#include "units/FightCharacter.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf {

Manager* Manager::instance = nullptr;

namespace {

// Iterating a snapshot: units and squads leave the lists while they are recycled.
template <class T>
std::vector<T> Snapshot(const std::vector<T>& list) {
    return list;
}

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void ArrangementView() {
    if (CameraManager::instance) CameraManager::instance->OnStartFight(0);
}

}  // namespace

Manager::Manager() {
    RegisterMethod("ReCalculateMap", &Manager::ReCalculateMap);
    RegisterMethod("BonusRepeat", &Manager::BonusRepeat);
}

void Manager::Awake() {
    if (!instance) instance = this;
}

void Manager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Manager::Start() {
    if (!GameController::instance) {
        Log::Error("the battle manager found no game controller; no battle is set up");
        return;
    }
    curBarrier = kBarrierNone;
    ArrangementView();
    if (screens.startTexts) screens.startTexts();
    OnPreStart();
    if (Controller().autoPlay == 1) activeFlag = true;
}

GameController& Manager::Controller() const {
    return *GameController::instance;
}

PathService* Manager::Graph() const {
    return pathService ? pathService : PathService::instance;
}

// ---------------------------------------------------------------------------------------------------
// Counters

void Manager::SetAmountUserSolider(int value) {
    amountUserSolider = std::max(0, value);
    if (screens.userCounterChanged) screens.userCounterChanged(amountUserSolider);
}

void Manager::SetAmountEnemySolider(int value) {
    amountEnemySolider = std::max(0, value);
    if (screens.enemyCounterChanged) screens.enemyCounterChanged(amountEnemySolider);
}

void Manager::AddAmountUserAuto() {
    SetAmountUserSolider(AmountUserSolider() + 1);
}

// ---------------------------------------------------------------------------------------------------
// Set-up

void Manager::OnPreStart() {
    timeStartLevel = 0;
    power1 = power2 = 0;
    bonusDamageUser = bonusDamageEnemy = 0;
    needUpgradeGraph = false;
    isFirstAttack = false;
    isEndGame = false;
    Show(flag, false);
    ArrangementView();
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->campaignBG, true);
    if (screens.levelPrepared) screens.levelPrepared(Controller().LevelPlay());
    if (groundController1) {
        for (GroundUnit* cell : groundController1->groundUnits) {
            if (cell) cell->squad = nullptr;
        }
    }
    if (groundController1) Show(&groundController1->gameObject(), true);
    if (groundController2) Show(&groundController2->gameObject(), true);
    Show(gameplayObj, true);
    Show(camObj, true);
    SetMap();
    SpawnCharacterForBattle();
    SetAmountEnemy();
    SetAmountUser();
}

const DataLevel* Manager::ChooseLevelRecord(float& factor) {
    GameController& controller = Controller();
    const auto& levels = controller.scriptableDataLevelCampaign->dataAllLevel.dataLevels;
    const int levelPlay = controller.LevelPlay();
    factor = 1;
    int index = levelPlay - 1;
    if (levelPlay >= 101) {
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

void Manager::SetMap() {
    if (EnvironmentManager::instance) EnvironmentManager::instance->SetMap();
    float f = 1;
    const DataLevel* record = ChooseLevelRecord(f);
    const float hpTower = record ? record->hpTower : 0;
    const float hpWatchTower = record ? record->hpWatchTower : 0;
    const int barrier = record ? record->barrier : 0;

    auto hideBarriers = [this] {
        for (GameObject* b : barriers) Show(b, false);
    };
    Transform* enemyGrid = groundController2 ? &groundController2->transform() : nullptr;
    if (f * hpTower > 0) {
        if (enemyGrid) enemyGrid->localPosition = Vector3(0, 0, groundEnemyTowerZ);
        if (towerPrefab) towerPrefab->transform().localPosition = posTower;
        tower = towerPrefab ? towerPrefab->GetComponent<Tower>() : nullptr;
        Show(towerPrefab, true);
        if (tower) tower->OnPrestart();
        hideBarriers();
        needUpgradeGraph = true;
        curBarrier = kBarrierTower;
    } else {
        if (enemyGrid) enemyGrid->localPosition = Vector3(0, 0, groundEnemyZ);
        if (f * hpWatchTower > 0) {
            RaiseWatchTowers();
            needUpgradeGraph = true;
            curBarrier = kBarrierWatchTowers;
            hideBarriers();
        } else {
            bool anyShown = false;
            for (size_t i = 0; i < barriers.size(); ++i) {
                const bool shown = static_cast<int>(i) + 1 == barrier;
                Show(barriers[i], shown);
                if (shown) {
                    curBarrier = static_cast<int>(i);
                    anyShown = true;
                }
            }
            if (!anyShown) needUpgradeGraph = true;
        }
        Show(towerPrefab, false);
        tower = nullptr;
    }
    Invoke("ReCalculateMap", 0.1f);
}

void Manager::RaiseWatchTowers() {
    const WatchTower* prefab = watchTowerPrefab ? watchTowerPrefab->GetComponent<WatchTower>() : nullptr;
    if (!prefab) {
        Log::Error("the scene has no watch-tower template; the level is fought without watch towers");
        return;
    }
    watchTowersRaised_ = true;
    for (const Vector3& place : posSpawnWatchTowers) {
        WatchTower* post =
            ObjectPool::Instance().Spawn(*prefab, place, Quaternion::identity(), watchTowerParent);
        if (post) post->OnPreStart();
    }
}

void Manager::ReCalculateMap() {
    if (curBarrier == kBarrierNone) return;
    if (PathService* graph = Graph()) graph->UpdateGraphs(obstacleStripCenter, obstacleStripSize);
    if (needUpgradeGraph) curBarrier = kBarrierNone;
}

void Manager::SpawnCharacterForBattle() {
    SpawnUserTroop();
    SpawnEnemyTroop();
}

void Manager::SpawnUserTroop() {
    SpawnArmy(true);
}

void Manager::SpawnEnemyTroop() {
    difficultDegree = 1;
    SpawnArmy(false);
}

void Manager::SpawnArmy(bool isPlayer1) {
    GroundController* grid = isPlayer1 ? groundController1 : groundController2;
    if (!grid) return;
    std::vector<std::shared_ptr<DisposeSolider>> cards;
    if (isPlayer1) {
        cards = Controller().dataUserDisposeTroop.disposeSoliders;
    } else {
        const DataLevel* record = ChooseLevelRecord(difficultDegree);
        if (!record) return;
        // The enemy's cards are read-only design data; each squad keeps its own copy.
        for (const DisposeSolider& card : record->disposeSoliders)
            cards.push_back(std::make_shared<DisposeSolider>(card));
    }
    for (const std::shared_ptr<DisposeSolider>& card : cards) {
        if (card->position < 0) continue;
        if (card->position >= GroundController::kCells) {
            Log::Error("a card stands on cell " + std::to_string(card->position) +
                       ", beyond the grid; left out");
            continue;
        }
        GroundUnit* cell = grid->groundUnits[static_cast<size_t>(card->position)];
        if (!cell) continue;
        SquadController* squad =
            SpawnSquad(card->idSolider, cell->transform().position(), card->levelSolider, isPlayer1);
        if (!squad) continue;
        squad->OnStart();
        if (squad->col) squad->col->SetEnabled(isPlayer1);
        squad->groundUnit = cell;
        squad->disposeSolider = card;
        cell->squad = squad;
    }
}

void Manager::SetAmountEnemy() {
    difficultDegree = 1;
    const DataLevel* record = ChooseLevelRecord(difficultDegree);
    int sum = 0;
    if (record) {
        for (const DisposeSolider& card : record->disposeSoliders) {
            sum += Controller().GetDataSoldierUpgrade(card.idSolider, card.levelSolider).amount;
        }
    }
    SetAmountEnemySolider(sum);
    maxAmountEnemySoldier = sum;
}

void Manager::SetAmountUser() {
    int sum = 0;
    for (const auto& card : Controller().dataUserDisposeTroop.disposeSoliders) {
        if (card->position != -1)
            sum += Controller().GetDataSoldierUpgrade(card->idSolider, card->levelSolider).amount;
    }
    SetAmountUserSolider(sum);
}

void Manager::SetColliderGroundUnit() {
    if (!groundController1) return;
    const bool starterLevels = Controller().LevelPlay() < 5;
    for (int i = 0; i < GroundController::kCells; ++i) {
        const auto slot = static_cast<size_t>(i);
        const bool usable = !starterLevels || GroundController::IsStarterCell(i);
        const float opacity = !starterLevels ? 0.28f : (usable ? 0.5f : 0.14f);
        if (CellSprite* sprite = groundController1->spriteRenderers[slot])
            sprite->color = Color(1, 1, 1, opacity);
        if (BoxCollider* box = groundController1->boxColliders[slot]) box->SetEnabled(usable);
    }
}

// ---------------------------------------------------------------------------------------------------
// Squads

SquadController* Manager::SpawnSquad(int id, Vector3 postion, int level, bool isPlayer1) {
    GameController& controller = Controller();
    if (!controller.squadPrefab) {
        Log::Error("the scene has no squad template");
        return nullptr;
    }
    const int n = controller.GetDataSoldierUpgrade(id, level).amount;
    GameObject* object = ObjectPool::Instance().Spawn(*controller.squadPrefab, postion,
                                                      Quaternion::identity(), isPlayer1 ? troop1 : troop2);
    auto* squad = object->GetComponent<SquadController>();
    if (!squad || !squad->soliderParent) {
        Log::Error("the squad template has no SquadController with a soldier parent");
        ObjectPool::Instance().Recycle(*object);
        return nullptr;
    }
    // A recycled squad may still hold the soldiers of its last life.
    for (Transform* child : Snapshot(squad->soliderParent->children()))
        ObjectPool::Instance().Recycle(child->gameObject());
    for (const Vector3& offset : Formation::Spawn(n, distTroop))
        SpawnSolider(id, level, squad->soliderParent, offset, isPlayer1);
    return squad;
}

Character* Manager::SpawnSolider(int id, int level, Transform* parent, Vector3 postition, bool isPLayer1) {
    GameController& controller = Controller();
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
        if (reportedKinds_.size() <= static_cast<size_t>(id))
            reportedKinds_.resize(static_cast<size_t>(id) + 1);
        if (!reportedKinds_[static_cast<size_t>(id)]) {
            Log::Warning("soldier kind " + std::to_string(id) +
                         " has no unit behaviour yet; its squads stand empty");
            reportedKinds_[static_cast<size_t>(id)] = true;
        }
        ObjectPool::Instance().Recycle(*object);
        return nullptr;
    }
    const DataCharacterUpgrade& stats = controller.GetDataSoldierUpgrade(id, level);
    info->SetTypeCharacter(isPLayer1 ? TypePlayer::Player1 : TypePlayer::Player2);
    info->OnStart(id, stats.hp, stats.attack, stats.armor, stats.speedAttack, stats.range, stats.speedMove,
                  stats.blastRadius, true);
    character->AddToList();
    return character;
}

void Manager::RemoveSquadSolider(SquadController* squad, bool isRemoveComplete) {
    if (!squad) return;
    GameController& controller = Controller();
    if (isRemoveComplete && squad->disposeSolider) {
        for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
            if (card->idDisposeSolider == squad->disposeSolider->idDisposeSolider) {
                controller.RemoveUserDisposeSolider(card.get());
                break;
            }
        }
    }
    if (squad->soliderParent) {
        for (Transform* child : Snapshot(squad->soliderParent->children())) {
            if (auto* unit = child->gameObject().GetComponent<Character>()) unit->RemoveFromList();
            ObjectPool::Instance().Recycle(child->gameObject());
        }
    }
    if (squad->groundUnit) {
        squad->groundUnit->squad = nullptr;
        squad->groundUnit = nullptr;
    }
    ObjectPool::Instance().Recycle(squad->gameObject());
}

// ---------------------------------------------------------------------------------------------------
// Battle flow

void Manager::OnStart() {
    countSoldierSpawn = 2;
    isReplayWatchAds = false;
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->preBattle, false);
    onStartRoutine = StartCoroutine(CoroutineOnStart());
}

Coroutine Manager::CoroutineOnStart() {
    co_await WaitForSeconds{0.1f};
    timeStartLevel = Time::time();
    if (Controller().XSpeed() == 1) Time::SetTimeScale(1.5f);
    CalculateBonus();
    if (screens.fightBegan) screens.fightBegan(Controller().LevelPlay());
    if (activeFlag && !tower) Show(flag, true);
    if (CameraManager::instance) CameraManager::instance->OnFight();
    if (groundController1) Show(&groundController1->gameObject(), false);
    if (groundController2) Show(&groundController2->gameObject(), false);
    StartUnits(legion1);
    // With a tower only its defenders start; the enemy soldiers wait for its fall.
    if (tower) {
        tower->OnStart();
    } else {
        StartUnits(legion2);
    }
    // A battle decided while the units were starting (an empty side) stays ended.
    if (!isEndGame) isFighting = true;
}

void Manager::StartUnits(Legion& legion) {
    for (Character* unit : Snapshot(legion.troop)) {
        if (!unit->CharacterInfo()->IsDie) unit->OnStart();
    }
}

void Manager::Update() {
    if (!isFighting) return;
    for (size_t i = 0; i < legion1.troop.size(); ++i) legion1.troop[i]->Move();
    if (!tower) {
        for (size_t i = 0; i < legion2.troop.size(); ++i) legion2.troop[i]->Move();
    }
}

float Manager::Power(const Legion& legion) {
    float power = 0;
    for (Character* unit : legion.troop) {
        const sf::CharacterInfo* info = unit->CharacterInfo();
        power += (info->MaxHp() + info->Attack()) * 0.5f;
    }
    return power;
}

float Manager::BonusCeiling(const sf::BonusDamage& table, float gap) {
    const size_t rows = std::min(table.diff.size(), table.damageBonus.size());
    if (rows == 0) return 0;
    for (size_t i = 0; i < rows; ++i) {
        if (table.diff[i] > gap) return table.damageBonus[i];
    }
    return table.damageBonus[rows - 1];
}

void Manager::CalculateBonus() {
    power1 = Power(legion1);
    power2 = Power(legion2);
    sign = power1 > power2 ? 1 : -1;
    const float larger = sign > 0 ? power1 : power2;
    const float smaller = sign > 0 ? power2 : power1;
    // An empty side has no ratio; it counts as the widest gap (or none when both are empty).
    const float gap =
        smaller > 0 ? larger / smaller - 1 : (larger > 0 ? std::numeric_limits<float>::infinity() : 0.f);
    const float b = BonusCeiling(Controller().bonusDamageUser, gap);
    maxBonusDamageUser = sign > 0 ? b : 0;
    maxBonusDamageEnemy = sign > 0 ? 0 : b;
    BonusDamage();
}

void Manager::BonusDamage() {
    InvokeRepeating("BonusRepeat", timeStart, timeSpace);
}

void Manager::BonusRepeat() {
    const float span = timeEnd - timeStart;
    if (span <= 0) return;
    bonusDamageUser = std::min(maxBonusDamageUser, bonusDamageUser + timeSpace * maxBonusDamageUser / span);
    bonusDamageEnemy =
        std::min(maxBonusDamageEnemy, bonusDamageEnemy + timeSpace * maxBonusDamageEnemy / span);
}

void Manager::StopBattleRoutines() {
    StopAllCoroutines();
    CancelInvoke("BonusRepeat");
}

void Manager::OnEndGame() {
    GameController& controller = Controller();
    controller.SetLevelSpeed(controller.LevelSpeed() + (Time::time() - timeStartLevel));
    StopBattleRoutines();
    Time::SetTimeScale(1);
    if (screens.battleEnded) screens.battleEnded();
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
        sound->StopBGAudioSource();
        sound->PlayMediumAudioSource(sound->endGame, false);
    }
    isFighting = false;
    isEndGame = true;
    endGameRoutine = StartCoroutine(CoroutineEndgame());
}

Coroutine Manager::CoroutineEndgame() {
    co_await WaitForSeconds{0.1f};
    const bool lostAtTheEnd = legion1.troop.empty();
    for (Character* unit : Snapshot(lostAtTheEnd ? legion2.troop : legion1.troop))
        unit->SetState(StateCharacter::Win, true);
    co_await WaitForSeconds{3};
    // A shot still in the air may have taken the last soldier meanwhile: that battle is lost.
    const bool lost = legion1.troop.empty();
    if (lost) {
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
            sound->PlayMediumAudioSource(sound->loseGame, false);
        }
        isLose = true;
    } else {
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) {
            sound->PlayMediumAudioSource(sound->winGame, false);
        }
    }
    {
        // A win's new level and what the end screen saves as it opens commit as one step.
        SaveBatch step(Controller().stores);
        if (!lost) Controller().SetLevelPlay(Controller().LevelPlay() + 1);
        if (screens.endScreen) screens.endScreen(!lost);
    }
    co_await WaitForSeconds{1};
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->homeBG, true);
}

void Manager::BreakTower() {
    isFirstAttack = false;
    breakRoutine = StartCoroutine(CoroutineBreak());
}

Coroutine Manager::CoroutineBreak() {
    for (DefenseCharacter* defender : Snapshot(legion2.defenseTroops)) {
        defender->RemoveFromList();
        ObjectPool::Instance().Recycle(defender->gameObject());
    }
    tower = nullptr;
    Show(towerPrefab, false);
    if (PathService* graph = Graph()) graph->UpdateGraphs(obstacleStripCenter, obstacleStripSize);
    co_await WaitForSeconds{0.1f};
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayBGAudioSource(sound->preBattle, false);
    isFighting = true;
    StartUnits(legion1);
    StartUnits(legion2);
    if (activeFlag) Show(flag, true);
}

void Manager::VibrateTransform(Transform* tf, float timeVibrate, float maxAngle) {
    if (tf) vibrateRoutine = StartCoroutine(CoroutineVibrateTransform(tf, timeVibrate, maxAngle));
}

Coroutine Manager::CoroutineVibrateTransform(Transform* tf, float timeVibrate, float maxAngle) {
    float t = timeVibrate - Time::deltaTime();
    while (t > 0) {
        tf->SetEulerAngles(Vector3(-90, 180, Random::Range(-0.75f * maxAngle, 0.75f * maxAngle)));
        t -= 2 * Time::deltaTime();
        co_await WaitForEndOfFrame{};
    }
    tf->SetEulerAngles(Vector3(-90, 180, 0));
}

void Manager::RecycleCharacter() {
    ObjectPool& pool = ObjectPool::Instance();
    // A return to the trainer in the middle of a battle must not leave the bonus growing, nor the
    // next arrangement fighting at battle speed.
    StopBattleRoutines();
    isFighting = false;
    Time::SetTimeScale(1);
    for (GameObject* coin : Snapshot(coinIngame)) {
        for (Behaviour* behaviour : coin->GetComponents<Behaviour>()) behaviour->CancelInvoke();
        pool.Recycle(*coin);
    }
    coinIngame.clear();
    for (Character* unit : Snapshot(legion1.troop)) {
        unit->ResetCharacter();
        pool.Recycle(unit->gameObject());
    }
    for (Character* unit : Snapshot(legion2.troop)) {
        if (!dynamic_cast<FightCharacter*>(unit)) continue;  // tower defenders go with their tower
        unit->ResetCharacter();
        pool.Recycle(unit->gameObject());
    }
    for (GameObject* item : Snapshot(weapon)) pool.Recycle(*item);
    weapon.clear();
    // Before the rosters are cleared: the tower finds its defenders through them.
    const bool obstacleGone = tower || watchTowersRaised_;
    watchTowersRaised_ = false;
    if (tower) tower->RecycleTower();
    tower = nullptr;
    Show(towerPrefab, false);
    for (WatchTower* post : Snapshot(watchTowers)) {
        std::erase(watchTowers, post);
        post->Break();
    }
    // The strip they stood in is rescanned with the next set-up, whatever that level holds.
    if (obstacleGone && curBarrier == kBarrierNone) curBarrier = kBarrierTower;
    legion1.Clear();
    legion2.Clear();
    for (Transform* parent : {troop1, troop2}) {
        if (!parent) continue;
        for (Transform* squad : Snapshot(parent->children())) pool.Recycle(squad->gameObject());
    }
}

void Manager::OnReturnTrainer() {
    Show(gameplayObj, false);
    Show(camObj, false);
    RecycleCharacter();
}

void Manager::AddCoinToContainer(GameObject* obj) {
    if (obj) coinIngame.push_back(obj);
}

void Manager::RemoveCoinFromContainer(GameObject* obj) {
    std::erase(coinIngame, obj);
}

void Manager::RemapReferences(const CloneMap& map) {
    camObj = map.Map(camObj);
    flag = map.Map(flag);
    gameplayObj = map.Map(gameplayObj);
    groundController1 = map.Map(groundController1);
    groundController2 = map.Map(groundController2);
    troop1 = map.Map(troop1);
    troop2 = map.Map(troop2);
    towerPrefab = map.Map(towerPrefab);
    for (auto& b : barriers) b = map.Map(b);
    watchTowerParent = map.Map(watchTowerParent);
    watchTowerPrefab = map.Map(watchTowerPrefab);
    fxParent = map.Map(fxParent);
    pathService = map.Map(pathService);
}

}  // namespace sf
