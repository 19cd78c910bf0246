#pragma once

#include "platform/engine/ComponentOf.h"
#include "units/weapons/FlyWeapon.h"

namespace sf {

// A shell that bursts within 0.2 of its aim point.
class WeaponExplosion : public ComponentOf<WeaponExplosion, FlyWeapon> {
public:
    GameObject* prefabExplosion = nullptr;

protected:
    void FixedUpdate() override;
};

}  // namespace sf
