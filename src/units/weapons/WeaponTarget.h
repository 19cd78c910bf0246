#pragma once

#include "platform/engine/ComponentOf.h"
#include "units/weapons/FlyWeapon.h"

namespace sf {

class TrailRenderer;

// An arrow or bolt that hits within 0.6 of its aim point or of its target.
class WeaponTarget : public ComponentOf<WeaponTarget, FlyWeapon> {
public:
    using FlyWeapon::OnStart;
    void OnStart(Character* target, Character* owner, float attack, float blastRadius) override;
    void RemapReferences(const CloneMap& map) override;

    TrailRenderer* trailRenderer = nullptr;  // optional

protected:
    void FixedUpdate() override;
};

}  // namespace sf
