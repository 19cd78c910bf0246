#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "units/DefenseCharacter.h"

namespace sf {

class GameObject;
class Transform;

// The enemy stronghold with a row of defenders on top. Breaking it halts the fight while it sinks;
// the battle manager then clears it away and lets the enemy army march.
class Tower : public ComponentOf<Tower> {
public:
    // Hit points and defenders from the level record being played.
    void OnPrestart();
    // Every defender picks its target.
    void OnStart();
    // Plain damage, no armour; the first fall to 0 breaks the tower once.
    void TakeDamage(float attack);
    // Takes the defenders out of the rosters and back to the pool.
    void RecycleTower();
    // Defender i of n stands this many spacings from the middle: 0, -1, 1, -2, 2... for odd n,
    // 1, -1, 2, -2... for even n.
    static int DefenderSlot(int i, int n);

    Transform& CacheTransform() { return transform(); }

    GameObject* defensePrefab = nullptr;
    DefenderRow defenderRow;  // the defenders' numbers
    std::vector<Vector3> posSpawns;  // content only
    float hp = 0;
    float size = 0;     // body radius in the attackers' reach
    float dist = 1.4f;  // spacing of the defenders
    GameObject* explosionTower = nullptr;
    Transform* model = nullptr;  // shaken when the tower breaks
    bool isBreak = false;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;

private:
    // The model's pose as built; a shake cut short by a clean-up must not leave it tilted.
    Quaternion modelRest_ = Quaternion::identity();
};

}  // namespace sf
