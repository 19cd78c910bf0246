#include "units/weapons/LineWeapon.h"

#include <algorithm>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/TrailRenderer.h"
#include "units/Character.h"

namespace sf {

void LineWeapon::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    WeaponGeneral::OnStart(target_, owner_, attack_, blastRadius_);
    // A pooled bolt would otherwise draw a streak from where its last flight ended.
    if (trailRenderer != nullptr) trailRenderer->Clear();
    transform().LookAt(targetPosition);
}

void LineWeapon::RemapReferences(const CloneMap& map) {
    WeaponGeneral::RemapReferences(map);
    trailRenderer = map.Map(trailRenderer);
}

void LineWeapon::Update() {
    const Vector3 here = transform().position();
    // The step is scaled by the distance on x and y only, so a shot along the field lands at once.
    const float d2 = Vector2::Distance({here.x, here.y}, {targetPosition.x, targetPosition.y});
    float d = Vector3::Distance(here, targetPosition);
    if (target != nullptr) d = std::min(d, Vector3::Distance(here, target->transform().position()));
    if (d < 0.6f) {
        DealtDamage();
        return;
    }
    const float factor = d2 > 0 ? Mathf::Clamp01(Time::deltaTime() * speed / d2) : 1.0f;
    transform().SetPosition(Vector3::Lerp(here, targetPosition, factor));
}

}  // namespace sf
