/*
 * Tests at each physics step whether the shell is within 0.2 of its aim point, then spawns the
 * explosion there, deals the damage and freezes the body.
 */
#include "units/weapons/WeaponExplosion.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"

namespace sf {

void WeaponExplosion::FixedUpdate() {
    if (Vector3::Distance(targetPosition, transform().position()) >= 0.2f) return;
    if (prefabExplosion != nullptr) {
        ObjectPool::Instance().Spawn(*prefabExplosion, transform().position(),
                                     prefabExplosion->transform().localRotation);
    }
    DealtDamage();
    Land();
}

}  // namespace sf
