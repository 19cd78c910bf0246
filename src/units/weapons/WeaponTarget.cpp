/*
 * Ends an arrow's flight: each fixed step measures how near the weapon is to the aim point set at
 * launch and to its live target, and once within reach deals the damage and lands.
 */
#include "units/weapons/WeaponTarget.h"

#include <algorithm>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/render/TrailRenderer.h"
#include "units/Character.h"

namespace sf {

void WeaponTarget::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    FlyWeapon::OnStart(target_, owner_, attack_, blastRadius_);
    // A pooled arrow would otherwise draw a streak from where its last flight ended.
    if (trailRenderer != nullptr) trailRenderer->Clear();
}

void WeaponTarget::RemapReferences(const CloneMap& map) {
    FlyWeapon::RemapReferences(map);
    trailRenderer = map.Map(trailRenderer);
}

void WeaponTarget::FixedUpdate() {
    const Vector3 here = transform().position();
    float d = Vector3::Distance(here, targetPosition);
    // The smaller distance decides: 2.0 to the aim point but 0.5 to a target that has moved gives
    // 0.5, a hit. With no target the aim point alone counts.
    if (target != nullptr) d = std::min(d, Vector3::Distance(here, target->transform().position()));
    if (d >= 0.6f) return;
    DealtDamage();
    Land();
}

}  // namespace sf
