/*
 * Lets a weapon fall in a straight line onto the aim point that the base class fixed at launch.
 * Either OnStart leads to Drop, whose tween calls Landed at its end, and Landed spawns the
 * explosion and deals the damage.
 */
#include "units/weapons/FallWeapon.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/tween/TweenManager.h"

namespace sf {

void FallWeapon::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    WeaponGeneral::OnStart(target_, owner_, attack_, blastRadius_);
    Drop();
}

void FallWeapon::OnStart(sf::Tower* tower_, Character* owner_) {
    WeaponGeneral::OnStart(tower_, owner_);
    Drop();
}

void FallWeapon::Drop() {
    if (Transform* model = transform().GetChild(0)) model->gameObject().SetActive(true);
    // The height is y = 15 in the world, not 15 above the target.
    transform().SetPosition({targetPosition.x, 15, targetPosition.z - 2});
    TweenManager::Instance()
        .Move(transform(), targetPosition, 0.75f)
        .SetEase(Ease::Linear)
        .OnComplete([this] { Landed(); });
}

void FallWeapon::Landed() {
    if (prefabExplosion != nullptr) {
        ObjectPool::Instance().Spawn(*prefabExplosion, transform().position(),
                                     prefabExplosion->transform().localRotation);
    }
    // Last, because it recycles this weapon; the explosion above still needed its position.
    DealtDamage();
}

}  // namespace sf
