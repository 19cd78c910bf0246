#include "units/weapons/WeaponTarget.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "units/Character.h"

namespace sf {

void WeaponTarget::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    FlyWeapon::OnStart(target_, owner_, attack_, blastRadius_);
    // TODO(TrailRenderer.Clear): clear the trail once weapons have trails.
}

void WeaponTarget::FixedUpdate() {
    const Vector3 here = transform().position();
    float d = Vector3::Distance(here, targetPosition);
    if (target != nullptr) d = std::min(d, Vector3::Distance(here, target->transform().position()));
    if (d >= 0.6f) return;
    DealtDamage();
    Land();
}

}  // namespace sf
