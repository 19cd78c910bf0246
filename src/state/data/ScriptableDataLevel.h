#pragma once

#include <vector>

namespace sf {

// One card: a soldier kind at a level, with its place. Serves the player's arrangement and enemy armies.
struct DisposeSolider {
    int idDisposeSolider = 0;  // bag id, unique within the player's arrangement
    int idSolider = 0;         // soldier kind
    int levelSolider = 1;      // level, from 1
    int position = -1;         // grid cell 0..48 (row-major, 7 a row); -1 waits in the barrack
    int isLock = 0;            // 0 or 1; stored and copied, no rule tests it

    DisposeSolider() = default;
    // A new card starts in the barrack.
    DisposeSolider(int id, int idSolider_, int levelSolider_)
        : idDisposeSolider(id), idSolider(idSolider_), levelSolider(levelSolider_), position(-1), isLock(0) {}
    DisposeSolider(int id, int idSolider_, int levelSolider_, int position_, int isLock_)
        : idDisposeSolider(id),
          idSolider(idSolider_),
          levelSolider(levelSolider_),
          position(position_),
          isLock(isLock_) {}
};

// One campaign level.
struct DataLevel {
    int level = 0;                // designer's level number
    float damageDecrease = 1.0f;  // factor on every enemy soldier's attack
    float hpDecrease = 1.0f;      // factor on every enemy soldier's health
    int barrier = 0;              // 0 for none, else the 1-based barrier raised on the enemy side
    int amountEnemy = 0;          // defenders standing on the tower
    float ratio = 0.0f;           // factor on the defenders' base health and attack
    float hpTower = 0.0f;         // above 0 makes this a tower level
    float hpWatchTower = 0.0f;    // above 0 (without a tower) gives the level two watch towers
    std::vector<DisposeSolider> disposeSoliders;  // the enemy army on the enemy grid
};

struct DataAllLevel {
    std::vector<DataLevel> dataLevels;  // campaign level N is entry N - 1
};

// Design asset: the campaign levels.
struct ScriptableDataLevel {
    DataAllLevel dataAllLevel;
};

}  // namespace sf
