#pragma once

#include "platform/engine/ComponentOf.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

// Drops from 15 units up, just short of the aim point, and bursts on landing 0.75 s later.
class FallWeapon : public ComponentOf<FallWeapon, WeaponGeneral> {
public:
    void OnStart(Character* target, Character* owner, float attack, float blastRadius) override;
    void OnStart(sf::Tower* tower, Character* owner) override;

    GameObject* prefabExplosion = nullptr;

private:
    void Drop();
    void Landed();
};

}  // namespace sf
