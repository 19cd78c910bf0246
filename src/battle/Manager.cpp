/*
 * Holds the state of a battle and drives it frame by frame, handing set-up, spawning, bonus,
 * ending and clean-up to helpers built for a single call. Start lays out the field through
 * OnPreStart; OnStart launches a coroutine that starts the units and turns isFighting on; Update
 * then moves the sides until one is emptied or stalled, which leads to OnEndGame. Units don't call
 * the manager directly but go through the callbacks in link_, which read its fields and report
 * deaths, shots and falling towers. RecycleCharacter clears the field for the next set-up.
 */
#include "battle/Manager.h"

#include <algorithm>

#include "army/GroundController.h"
#include "battle/BattleEnd.h"
#include "battle/BattleSetUp.h"
#include "battle/FieldCleanUp.h"
#include "battle/SquadSpawner.h"
#include "battle/TimedBonus.h"
#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Time.h"
#include "platform/navigation/PathService.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "units/CameraManager.h"
#include "units/Character.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf {

Manager* Manager::instance = nullptr;

namespace {

// Iterating a snapshot: units leave the lists while they start.
std::vector<Character*> Snapshot(const std::vector<Character*>& list) {
    return list;
}

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

Manager::Manager() {
    // Invoke, InvokeRepeating and CancelInvoke find these methods by name, so the strings must
    // match those used in the calls.
    RegisterMethod("ReCalculateMap", &Manager::ReCalculateMap);
    RegisterMethod("BonusRepeat", &Manager::BonusRepeat);
    LinkUnits();
}

void Manager::Awake() {
    // The first manager to wake takes the shared slot; a later one leaves both the instance and
    // the units' link alone.
    if (!instance) instance = this;
    if (instance == this) {
        LinkUnits();  // a copy must not report to its original
        BattleLink::current = &link_;
    }
}

void Manager::OnDestroy() {
    // Each pointer is cleared only if it is this manager's own, so destroying a second manager
    // does not cut the units off from the active one.
    if (instance == this) instance = nullptr;
    if (BattleLink::current == &link_) BattleLink::current = nullptr;
}

void Manager::Start() {
    if (!GameController::instance) {
        Log::Error("the battle manager found no game controller; no battle is set up");
        return;
    }
    // Set before OnPreStart so that a first level without obstacles asks for no rescan.
    curBarrier = kBarrierNone;
    if (CameraManager::instance) CameraManager::instance->OnStartFight(0);
    if (screens.startTexts) screens.startTexts();
    OnPreStart();
    if (Controller().autoPlay == 1) activeFlag = true;
}

GameController& Manager::Controller() const {
    // The instance must exist by the time this is called; Start checks it before setting anything
    // up.
    return *GameController::instance;
}

PathService* Manager::Graph() const {
    // A path service assigned to this manager takes precedence over the shared one.
    return pathService ? pathService : PathService::instance;
}

// ---------------------------------------------------------------------------------------------------
// What units read and report

void Manager::LinkUnits() {
    // The callbacks capture this manager and read its fields when called, so units see the present
    // tower and fighting state, not those at linking time.
    link_.legionOf = [this](TypePlayer side) { return &LegionOf(side == TypePlayer::Player1); };
    link_.tower = [this] { return tower; };
    link_.watchTowers = [this]() -> const std::vector<WatchTower*>& { return watchTowers; };
    link_.isFighting = [this] { return isFighting; };
    link_.timedBonus = [this](TypePlayer side) { return TimedBonus(*this).BonusOf(side == TypePlayer::Player1); };
    link_.unitRange = [this] { return unitRange; };
    link_.fxParent = [this] { return fxParent; };
    link_.coinPrefab = [this] { return prefabCoin; };
    link_.unitDied = [this](Character& unit) {
        if (unit.CharacterInfo()->TypePlayer == TypePlayer::Player2) {
            SetAmountEnemySolider(AmountEnemySolider() - 1);
        } else {
            SetAmountUserSolider(AmountUserSolider() - 1);
        }
    };
    link_.unitConverted = [this](Character&, TypePlayer to) {
        // A converted unit moves one soldier between the counters: with 10 against 8, a conversion
        // to Player1 gives 11 against 7.
        const int toUser = to == TypePlayer::Player1 ? 1 : -1;
        SetAmountUserSolider(AmountUserSolider() + toUser);
        SetAmountEnemySolider(AmountEnemySolider() - toUser);
    };
    link_.sideEmptied = [this](TypePlayer) {
        // The side is ignored because the end routine works out the loser from the rosters itself.
        // The guard keeps a second emptied side from starting the ending again.
        if (!isEndGame) OnEndGame();
    };
    link_.shotLaunched = [this](GameObject& shot) {
        // A shot is listed once however often it is reported, so clean-up does not recycle it
        // twice.
        if (std::find(weapon.begin(), weapon.end(), &shot) == weapon.end()) weapon.push_back(&shot);
    };
    link_.shotLanded = [this](GameObject& shot) { std::erase(weapon, &shot); };
    link_.firstBlow = [this] {
        // The music changes on the first blow alone. BreakTower resets the flag, so the first blow
        // after the tower's fall changes it again.
        if (isFirstAttack) return;
        isFirstAttack = true;
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
            sound->PlayBGAudioSource(sound->shortBattle, true);
    };
    link_.watchTowerRaised = [this](WatchTower& post) { watchTowers.push_back(&post); };
    link_.watchTowerBroken = [this](WatchTower& post) { std::erase(watchTowers, &post); };
    link_.towerBroken = [this](Transform* model) {
        // Halts Update while the tower sinks; towerSunk leads to BreakTower, whose routine turns
        // the fight back on.
        isFighting = false;
        // The shake takes off two frame times per frame, so a duration of 5 lasts about 2.5
        // seconds, swinging up to 0.375 degrees either way.
        if (model != nullptr) VibrateTransform(model, 5, 0.5f);
    };
    link_.towerSunk = [this] { BreakTower(); };
    link_.arrangementShown = [this] { SetColliderGroundUnit(); };
}

// ---------------------------------------------------------------------------------------------------
// Counters

void Manager::SetAmountUserSolider(int value) {
    // Clamped at zero, and the screen is given the clamped value.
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
// Set-up (BattleSetUp)

void Manager::OnPreStart() {
    BattleSetUp(*this).OnPreStart();
}
void Manager::SetMap() {
    BattleSetUp(*this).SetMap();
}
void Manager::ReCalculateMap() {
    BattleSetUp(*this).ReCalculateMap();
}
void Manager::SpawnCharacterForBattle() {
    SpawnUserTroop();
    SpawnEnemyTroop();
}
void Manager::SpawnUserTroop() {
    BattleSetUp(*this).SpawnArmy(true);
}
void Manager::SpawnEnemyTroop() {
    // SpawnArmy overwrites this with the record's factor; 1 remains if there is no enemy grid.
    difficultDegree = 1;
    BattleSetUp(*this).SpawnArmy(false);
}
void Manager::SetAmountUser() {
    BattleSetUp(*this).SetAmountUser();
}
void Manager::SetAmountEnemy() {
    BattleSetUp(*this).SetAmountEnemy();
}
void Manager::SetColliderGroundUnit() {
    BattleSetUp(*this).SetColliderGroundUnit();
}
const DataLevel* Manager::ChooseLevelRecord(float& factor) {
    return BattleSetUp(*this).ChooseLevelRecord(factor);
}

// ---------------------------------------------------------------------------------------------------
// Squads (SquadSpawner)

SquadController* Manager::SpawnSquad(int id, Vector3 postion, int level, bool isPlayer1) {
    return SquadSpawner(*this).SpawnSquad(id, postion, level, isPlayer1);
}
Character* Manager::SpawnSolider(int id, int level, Transform* parent, Vector3 postition, bool isPLayer1) {
    return SquadSpawner(*this).SpawnSolider(id, level, parent, postition, isPLayer1);
}
void Manager::RemoveSquadSolider(SquadController* squad, bool isRemoveComplete) {
    SquadSpawner(*this).RemoveSquadSolider(squad, isRemoveComplete);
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
    // Taken after the wait, since OnEndGame adds the time elapsed from here to the level's total.
    timeStartLevel = Time::time();
    // The faster pace lasts until OnEndGame or RecycleCharacter sets the scale back to 1.
    if (Controller().XSpeed() == 1) Time::SetTimeScale(1.5f);
    CalculateBonus();
    if (screens.fightBegan) screens.fightBegan(Controller().LevelPlay());
    // While a tower stands the flag stays hidden; the routine that follows its fall shows it.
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
        // The snapshot can still hold a unit that died after it was taken, so each is checked just
        // before it starts.
        if (!unit->CharacterInfo()->IsDie) unit->OnStart();
    }
}

void Manager::Update() {
    if (!isFighting) return;
    // A side stands still while the other walks: its grid answers the walkers' nearest-enemy queries.
    legion2.grid.Open();
    // Indexed, with the size read anew each turn, because the roster may change during a Move and
    // would invalidate iterators.
    for (size_t i = 0; i < legion1.troop.size(); ++i) legion1.troop[i]->Move();
    legion2.grid.Close();
    // Enemy soldiers stay put behind a standing tower, so only the player's side walks.
    if (!tower) {
        legion1.grid.Open();
        for (size_t i = 0; i < legion2.troop.size(); ++i) legion2.troop[i]->Move();
        legion1.grid.Close();
    }
    // Comes after both sides have moved, and does nothing if those moves already ended the battle.
    BattleEnd(*this).EndAStalledBattle();
}

bool Manager::CanAct(const Legion& side, const Legion& other, bool behindTower) {
    return BattleEnd::CanAct(side, other, behindTower);
}

void Manager::StopBattleRoutines() {
    // Stops the start, tower and shaking routines alike, so OnEndGame must call this before it
    // launches its own. The repeating bonus is an invoke, not a coroutine, and has to be cancelled
    // separately.
    StopAllCoroutines();
    CancelInvoke("BonusRepeat");
}

// ---------------------------------------------------------------------------------------------------
// Timed bonus (TimedBonus)

float Manager::Power(const Legion& legion) {
    return TimedBonus::Power(legion);
}
float Manager::BonusCeiling(const sf::BonusDamage& table, float gap) {
    return TimedBonus::BonusCeiling(table, gap);
}
void Manager::CalculateBonus() {
    TimedBonus(*this).CalculateBonus();
}
void Manager::BonusDamage() {
    // The first step comes after timeStart seconds, then one every timeSpace seconds until
    // StopBattleRoutines cancels them.
    InvokeRepeating("BonusRepeat", timeStart, timeSpace);
}
void Manager::BonusRepeat() {
    TimedBonus(*this).BonusRepeat();
}

// ---------------------------------------------------------------------------------------------------
// End (BattleEnd) and clean-up (FieldCleanUp)

void Manager::OnEndGame() {
    BattleEnd(*this).OnEndGame();
}
void Manager::BreakTower() {
    BattleEnd(*this).BreakTower();
}
void Manager::VibrateTransform(Transform* tf, float timeVibrate, float maxAngle) {
    BattleEnd(*this).VibrateTransform(tf, timeVibrate, maxAngle);
}
void Manager::RecycleCharacter() {
    FieldCleanUp(*this).RecycleCharacter();
}

void Manager::OnReturnTrainer() {
    Show(gameplayObj, false);
    Show(camObj, false);
    // Also covers leaving in mid-battle: it stops the routines and the fighting before it empties
    // the field.
    RecycleCharacter();
}

void Manager::AddCoinToContainer(GameObject* obj) {
    if (obj) coinIngame.push_back(obj);
}

void Manager::RemoveCoinFromContainer(GameObject* obj) {
    // A coin still listed is recycled by RecycleCharacter, so one that leaves the field earlier
    // has to be taken out here.
    std::erase(coinIngame, obj);
}

void Manager::RemapReferences(const CloneMap& map) {
    // After cloning, each reference is exchanged for its counterpart in the copy. A new field that
    // points into the scene needs a line here, or the copy would go on using the original's
    // object.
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
