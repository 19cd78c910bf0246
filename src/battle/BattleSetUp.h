#pragma once

namespace sf {

class Manager;
struct DataLevel;

// Lays out the field for the current campaign level before a battle: the scenery, the tower, the
// watch towers or a barrier and the path-graph rescan they need, both armies on their grids, and
// the soldier counters. Works on the battle manager's fields.
class BattleSetUp {
public:
    explicit BattleSetUp(Manager& manager) : m_(manager) {}

    void OnPreStart();
    void SetMap();
    void ReCalculateMap();
    void SpawnArmy(bool isPlayer1);
    void SetAmountEnemy();
    void SetAmountUser();
    void SetColliderGroundUnit();
    const DataLevel* ChooseLevelRecord(float& factor);

private:
    // The two watch towers of a watch-tower level, spawned and set up at their places.
    void RaiseWatchTowers();

    Manager& m_;
};

}  // namespace sf
