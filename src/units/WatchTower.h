#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "units/DefenseCharacter.h"

namespace sf {

class DefenseCharacter;
class GameObject;

// A small post with one defender and hit points of its own, two per battle when the level calls
// for them. Broken, it sinks and goes back to the pool with its defender.
class WatchTower : public ComponentOf<WatchTower> {
public:
    // Registers with the battle manager, takes its hit points and raises its defender.
    void OnPreStart();
    void OnStart();
    void TakeDamage(float attack);
    // Recycles the living defender and the watch tower.
    void Break();

    Transform& CacheTransform() { return transform(); }

    GameObject* defensePrefab = nullptr;
    DefenderRow defenderRow;  // its defender's numbers
    Vector3 posSpawnEnemy;  // the defender's place, local to the watch tower
    float size = 0;         // body radius in the attackers' reach
    float hp = 0;
    DefenseCharacter* defenseSolider = nullptr;
    bool isBreak = false;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Update() override;

private:
    bool DefenderStands() const;
};

}  // namespace sf
