#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "units/CharacterInfo.h"

namespace sf {

class Character;
class GameObject;
class Legion;
class Tower;
class Transform;
class WatchTower;

// What a unit may read of the battle it fights in, and the callbacks through which it reports
// back. The battle manager fills one in and points `current` at it while it lives; units never
// edit the manager's counters and lists themselves. Every callback may be left empty.
struct BattleLink {
    static BattleLink* current;

    // --- Read ---
    std::function<Legion*(TypePlayer side)> legionOf;  // the roster of a side
    std::function<sf::Tower*()> tower;                 // the enemy tower while it stands
    std::function<const std::vector<sf::WatchTower*>&()> watchTowers;
    std::function<bool()> isFighting;
    std::function<float(TypePlayer side)> timedBonus;  // the side's timed damage bonus, 0 when it has none
    std::function<float()> unitRange;                  // world units per unit of blast radius
    std::function<Transform*()> fxParent;              // where effects and coins are parented
    std::function<GameObject*()> coinPrefab;           // what a fallen enemy drops

    // --- Reported ---
    std::function<void(Character& unit)> unitDied;
    // A priest moved `unit` to side `to`.
    std::function<void(Character& unit, TypePlayer to)> unitConverted;
    // `winner`'s enemies are all gone.
    std::function<void(TypePlayer winner)> sideEmptied;
    std::function<void(GameObject& weapon)> shotLaunched;
    std::function<void(GameObject& weapon)> shotLanded;
    std::function<void()> firstBlow;  // the first melee blow of a battle after the starter levels
    std::function<void(sf::WatchTower& post)> watchTowerRaised;
    std::function<void(sf::WatchTower& post)> watchTowerBroken;
    // The tower fell: the fight halts and `model` shakes; later it has sunk.
    std::function<void(Transform* model)> towerBroken;
    std::function<void()> towerSunk;
    std::function<void()> arrangementShown;  // the camera went back to the arrangement view

    // Null-safe reads for units, whether or not a battle is linked.
    static Legion* LegionOf(TypePlayer side);
    static sf::Tower* Tower();
    static const std::vector<sf::WatchTower*>& WatchTowers();
    static bool IsFighting();
    static float TimedBonus(TypePlayer side);
    static float UnitRange();
    static Transform* FxParent();
    static GameObject* CoinPrefab();
    // Calls a reporting callback of the linked battle, when there is one and it is set.
    template <class F, class... A>
    static void Tell(std::function<F> BattleLink::*callback, A&&... args) {
        if (current != nullptr && current->*callback) (current->*callback)(std::forward<A>(args)...);
    }
};

}  // namespace sf
