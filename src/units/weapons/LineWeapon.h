#pragma once

#include "platform/engine/ComponentOf.h"
#include "units/weapons/WeaponGeneral.h"

namespace sf {

class TrailRenderer;

// Slides straight at its aim point and hits within 0.6 of it or of its target.
class LineWeapon : public ComponentOf<LineWeapon, WeaponGeneral> {
public:
    using WeaponGeneral::OnStart;
    void OnStart(Character* target, Character* owner, float attack, float blastRadius) override;
    void RemapReferences(const CloneMap& map) override;

    TrailRenderer* trailRenderer = nullptr;  // optional

    GameObject* trailEffect = nullptr;  // content only
    float speed = 10;

protected:
    void Update() override;
};

}  // namespace sf
