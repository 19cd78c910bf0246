#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

// A rain of 25 arrows from 15 units up onto a 5 x 5 grid around the aim point. The arrows are
// spawned on first use and stay with the pooled container.
class ContainerWeapon : public ComponentOf<ContainerWeapon, WeaponGeneral> {
public:
    void OnStart(Character* target, Character* owner, float attack, float blastRadius) override;
    void OnStart(sf::Tower* tower, Character* owner) override;

    void RemapReferences(const CloneMap& map) override;
    // The container stays high above; its arrows land at the aim point, and so does the splash.
    Vector3 ImpactPoint() const override { return targetPosition; }

    GameObject* prefabChild = nullptr;
    std::vector<GameObject*> listChild;
    std::vector<Vector3> listOffset;
    float dist = 0.5f;  // grid spacing

private:
    void Volley(float backOff);
    Coroutine CoroutineSpawnRainArrow();
};

}  // namespace sf
