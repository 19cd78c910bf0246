#pragma once

#include "platform/engine/ComponentOf.h"
#include "units/Character.h"

namespace sf {

class GameObject;
class Transform;

// The level row a defender starts from: a soldier kind's row at a level, with a reach of its own;
// defenders never walk and never splash.
struct DefenderRow {
    int kind = 1;
    int level = 1;
    float range = 10;
};

// A defender standing on a tower or watch tower: always on the enemy side, never walks. It picks
// the nearest player soldier, turns to it and shoots, and keeps waiting for it when it leaves reach.
class DefenseCharacter : public ComponentOf<DefenseCharacter, Character> {
public:
    void Attack() override;
    void SetTarget(bool isStartGame = false) override;
    void Move() override;
    void BeginAttack() override;
    DefenseCharacter* AsDefender() override { return this; }
    // Defenders always file into the enemy roster: defenseTroops and troop.
    void AddToList() override;
    void RemoveFromList() override;
    // Stands up for the enemy with `row`'s numbers, health and attack times `ratio`, and files in.
    void Raise(const DefenderRow& row, float ratio);

    void RemapReferences(const CloneMap& map) override;

    GameObject* prefabWeapon = nullptr;
    Transform* parentWeapon = nullptr;

protected:
    // Recycled with its tower: a shot still scheduled must not fire from the pool.
    void OnDisable() override;

private:
    void OnTurnDone();
};

}  // namespace sf
