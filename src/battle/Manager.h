#pragma once

#include <functional>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/Legion.h"
#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "units/BattleLink.h"

namespace sf {

class Character;
class DefenseCharacter;
class GameController;
class GroundController;
class PathService;
class SquadController;
class Tower;
class WatchTower;
struct BonusDamage;
struct DataLevel;

// The battle manager: sets up the field for the current campaign level, spawns both armies as
// squads, runs the battle from the fight button to its result and clears the field afterwards.
// It holds the battle's state and the game's operations; the work is done by BattleSetUp,
// SquadSpawner, TimedBonus, BattleEnd and FieldCleanUp, and units reach it only through Link().
class Manager : public ComponentOf<Manager> {
public:
    static Manager* instance;

    // curBarrier values beyond the barrier indexes.
    static constexpr int kBarrierNone = -1;
    static constexpr int kBarrierTower = 5;
    static constexpr int kBarrierWatchTowers = 6;

    Manager();

    // --- Counters (never below 0) ---
    int AmountUserSolider() const { return amountUserSolider; }
    void SetAmountUserSolider(int value);
    int AmountEnemySolider() const { return amountEnemySolider; }
    void SetAmountEnemySolider(int value);

    // --- Set-up ---
    void OnPreStart();
    void SetMap();
    void ReCalculateMap();
    void SpawnCharacterForBattle();
    void SpawnUserTroop();
    void SpawnEnemyTroop();
    void SetAmountUser();
    void SetAmountEnemy();
    void AddAmountUserAuto();
    void SetColliderGroundUnit();

    // --- Squads ---
    SquadController* SpawnSquad(int id, Vector3 postion, int level, bool isPlayer1);
    Character* SpawnSolider(int id, int level, Transform* parent, Vector3 postition, bool isPLayer1);
    void RemoveSquadSolider(SquadController* squad, bool isRemoveComplete = true);

    // --- Battle flow ---
    void OnStart();
    void CalculateBonus();
    void BonusDamage();
    void BonusRepeat();
    void OnEndGame();
    void BreakTower();
    void VibrateTransform(Transform* tf, float timeVibrate = 0.5f, float maxAngle = 0.5f);
    void RecycleCharacter();
    void OnReturnTrainer();
    void AddCoinToContainer(GameObject* obj);
    void RemoveCoinFromContainer(GameObject* obj);

    // The level record and difficulty factor of the current campaign level; on a generated level
    // the draw happens once per level (a rematch reuses it). Nothing when the data has no record.
    const DataLevel* ChooseLevelRecord(float& factor);
    // Strength of an army: the sum of (maximal health + attack) x 0.5 over its units.
    static float Power(const Legion& legion);
    // The ceiling of the stronger side's bonus for a strength gap: the first row whose diff is
    // above the gap, else the last row. 0 for an empty table.
    static float BonusCeiling(const sf::BonusDamage& table, float gap);
    // Whether anyone of `side` can still do something to `other`: a defender or soldier always can
    // (shots, blows, the defences it marches on); a priest only while `other` holds a soldier in
    // the fight, which soldiers waiting behind a standing tower (`behindTower`) are not.
    static bool CanAct(const Legion& side, const Legion& other, bool behindTower);
    // The two rosters by side.
    Legion& LegionOf(bool isPlayer1) { return isPlayer1 ? legion1 : legion2; }
    // What the units of this battle read and report through; linked while the manager lives.
    BattleLink& Link() { return link_; }

    // --- Set in the scene ---
    GameObject* camObj = nullptr;
    float distTroop = 0.35f;
    float unitRange = 1;
    bool isReplayWatchAds = false;
    GameObject* flag = nullptr;
    GameObject* gameplayObj = nullptr;
    GroundController* groundController1 = nullptr;
    GroundController* groundController2 = nullptr;
    Transform* troop1 = nullptr;
    Transform* troop2 = nullptr;
    GameObject* towerPrefab = nullptr;
    GameObject* prefabCoin = nullptr;
    GameObject* prefabAutoSpawnSoldier = nullptr;
    std::vector<GameObject*> barriers;  // barrier N of a level record is element N - 1
    Transform* watchTowerParent = nullptr;
    GameObject* watchTowerPrefab = nullptr;
    std::vector<Vector3> posSpawnWatchTowers;  // local to watchTowerParent
    Transform* fxParent = nullptr;
    float timeStart = 10;  // seconds from the battle start to the first bonus step
    float timeEnd = 30;    // with timeStart, sets the size of a step
    float timeSpace = 2;   // seconds between bonus steps
    // The strip between the armies where barriers and the tower stand, rescanned when they change.
    Vector3 obstacleStripCenter{0, 0, 4.94f};
    Vector3 obstacleStripSize{15, 0, 2.2f};
    float groundEnemyZ = -3;             // the enemy grid's local z without a tower
    float groundEnemyTowerZ = 1.89f;     // ... and behind a tower
    Vector3 posTower{0, 0, 5.42f};       // the tower's local position
    PathService* pathService = nullptr;  // the scene's path graph (PathService::instance when unset)
    // Where the interface plugs in (counters, caption, hints, end screens); set by the scene.
    BattleScreens screens;

    // --- Battle state ---
    int maxAmountEnemySoldier = 0;
    bool isFirstAttack = false;
    bool isFighting = false;
    bool isEndGame = false;
    Tower* tower = nullptr;
    std::vector<GameObject*> weapon;
    Legion legion1;
    Legion legion2;
    std::vector<WatchTower*> watchTowers;
    std::vector<GameObject*> coinIngame;
    int amountUserSolider = 0;
    int amountEnemySolider = 0;
    int curBarrier = kBarrierNone;
    bool needUpgradeGraph = false;
    float timeStartLevel = 0;
    float power1 = 0;
    float power2 = 0;
    float difficultDegree = 1;
    int countSoldierSpawn = 0;
    bool activeFlag = false;
    bool isLose = false;
    int sign = -1;
    float maxBonusDamageUser = 0;
    float bonusDamageUser = 0;
    float maxBonusDamageEnemy = 0;
    float bonusDamageEnemy = 0;

    // Routines that the end of a battle or the clean-up stops.
    CoroutineHandle onStartRoutine;
    CoroutineHandle endGameRoutine;
    CoroutineHandle breakRoutine;
    CoroutineHandle vibrateRoutine;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class BattleSetUp;
    friend class SquadSpawner;
    friend class TimedBonus;
    friend class BattleEnd;
    friend class FieldCleanUp;

    Coroutine CoroutineOnStart();

    GameController& Controller() const;
    void StartUnits(Legion& legion);
    void StopBattleRoutines();
    PathService* Graph() const;
    // The callbacks units report through.
    void LinkUnits();

    BattleLink link_;

    std::vector<bool> reportedKinds_;  // kinds whose missing unit class was logged once
    // Watch towers stood on the field since the last clean-up; their boxes stay in the path graph
    // until the strip is rescanned, even after they sank.
    bool watchTowersRaised_ = false;
    bool playerStalled_ = false;  // the player's side could do nothing more: the battle is lost
};

}  // namespace sf
