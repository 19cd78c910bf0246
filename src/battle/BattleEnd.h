#pragma once

#include "platform/engine/Coroutine.h"

namespace sf {

class Legion;
class Manager;
class Transform;

// How a battle ends: a side emptied or left with nothing it can do, the cheer, the level raised
// on a win and the end screen; and the tower's fall, which halts the fight while it sinks.
class BattleEnd {
public:
    explicit BattleEnd(Manager& manager) : m_(manager) {}

    void OnEndGame();
    static bool CanAct(const Legion& side, const Legion& other, bool behindTower);
    // Ends a battle neither side can finish: the side that can do nothing more loses.
    void EndAStalledBattle();
    void BreakTower();
    void VibrateTransform(Transform* tf, float timeVibrate, float maxAngle);

private:
    // Routines run on the manager, so they take it, not this short-lived helper.
    static Coroutine CoroutineEndgame(Manager& m);
    static Coroutine CoroutineBreak(Manager& m);
    static Coroutine CoroutineVibrateTransform(Transform* tf, float timeVibrate, float maxAngle);

    Manager& m_;
};

}  // namespace sf
