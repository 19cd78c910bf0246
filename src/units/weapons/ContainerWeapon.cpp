/*
 * Drops a volley of arrows around the aim point and deals the damage once, for the whole volley.
 * Both OnStart overloads let the base class set the aim point and owner, then call Volley, which
 * places the container, prepares the arrows and starts the coroutine that moves them and lands the
 * blow. listChild and listOffset run in parallel: arrow k always flies to offset k.
 */
#include "units/weapons/ContainerWeapon.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"
#include "units/Character.h"
#include "units/CharacterInfo.h"

namespace sf {

void ContainerWeapon::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    WeaponGeneral::OnStart(target_, owner_, attack_, blastRadius_);
    Volley(5);
}

void ContainerWeapon::OnStart(sf::Tower* tower_, Character* owner_) {
    WeaponGeneral::OnStart(tower_, owner_);
    Volley(2);
}

void ContainerWeapon::Volley(float backOff) {
    // The container moves first, since the arrows sit at its origin and take their aim from there.
    // The height is y = 15 in the world, whatever the target's height.
    transform().SetPosition({targetPosition.x, 15, targetPosition.z - backOff});
    if (listChild.empty() && prefabChild != nullptr) {
        for (int c = -2; c <= 2; ++c) {
            for (int i = -2; i <= 2; ++i) {
                // With dist 0.5 the offsets run from -1 to 1 on both axes; c = -2, i = 1 gives
                // (-1, 0, 0.5).
                const Vector3 offset{dist * static_cast<float>(c), 0, dist * static_cast<float>(i)};
                GameObject* arrow = ObjectPool::Instance().Spawn(*prefabChild, Vector3::zero(),
                                                                 Quaternion::identity(), &transform());
                arrow->transform().LookAt(targetPosition + offset);
                listChild.push_back(arrow);
                listOffset.push_back(offset);
            }
        }
    } else {
        for (size_t k = 0; k < listChild.size(); ++k) {
            // Back up to the container: the last volley left the arrows on the ground.
            listChild[k]->transform().localPosition = Vector3::zero();
            listChild[k]->transform().LookAt(targetPosition + listOffset[k]);
        }
    }
    // The arrows show the owner's side, as single shots do.
    if (owner != nullptr) {
        const Material& side =
            materialWeapons[owner->CharacterInfo()->TypePlayer == TypePlayer::Player1 ? 0 : 1];
        for (GameObject* arrow : listChild) {
            if (auto* look = arrow->GetComponent<MeshRenderer>()) look->material = side;
        }
    }
    StartCoroutine(CoroutineSpawnRainArrow());
}

Coroutine ContainerWeapon::CoroutineSpawnRainArrow() {
    for (size_t k = 0; k < listChild.size(); ++k) {
        TweenManager::Instance().Move(listChild[k]->transform(), targetPosition + listOffset[k], 0.25f);
    }
    // Twice the 0.25 s flight, so the arrows are down before the blow. DealtDamage recycles the
    // container and therefore comes last.
    co_await WaitForSeconds{0.5f};
    DealtDamage();
}

// Only the arrow pointers need mapping to the clone's own children; the offsets are plain values.
void ContainerWeapon::RemapReferences(const CloneMap& map) {
    WeaponGeneral::RemapReferences(map);
    for (GameObject*& arrow : listChild) arrow = map.Map(arrow);
}

}  // namespace sf
