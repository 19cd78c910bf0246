#pragma once

#include "platform/engine/ComponentOf.h"
#include "units/Character.h"

namespace sf {

class GameObject;
class Transform;

// A defender standing on a tower or watch tower: always on the enemy side, never walks. It picks
// the nearest player soldier, turns to it and shoots, and keeps waiting for it when it leaves reach.
class DefenseCharacter : public ComponentOf<DefenseCharacter, Character> {
public:
    void Attack() override;
    void SetTarget(bool isStartGame = false) override;
    void Move() override;
    void BeginAttack() override;
    // Defenders always file into the enemy roster: defenseTroops and troop.
    void AddToList() override;
    void RemoveFromList() override;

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
