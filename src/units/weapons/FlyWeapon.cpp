/*
 * Launches a physics body so that gravity alone carries it to the aim point. OnStart has the base
 * class set targetPosition, then Fire computes one launch velocity and hands it to the body;
 * nothing steers it afterwards. LateUpdate turns the model along the current velocity, and Land
 * freezes the body when a subclass decides that it has arrived.
 */
#include "units/weapons/FlyWeapon.h"

#include <cmath>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "units/BattleLink.h"
#include "units/Character.h"

namespace sf {

namespace {

constexpr float kLift = 0.5235988f;        // 30 degrees
constexpr float kTowerLift = 0.61086524f;  // 35 degrees: higher shots clear the tower

bool TowerBattle() {
    return BattleLink::Tower() != nullptr;
}

}  // namespace

sf::Rigidbody* FlyWeapon::CacheRigidbody() {
    if (cacheRigidbody == nullptr) cacheRigidbody = GetComponent<sf::Rigidbody>();
    return cacheRigidbody;
}

void FlyWeapon::RemapReferences(const CloneMap& map) {
    WeaponGeneral::RemapReferences(map);
    cacheRigidbody = map.Map(cacheRigidbody);
}

void FlyWeapon::OnStart(Character* target_, Character* owner_, float attack_, float blastRadius_) {
    WeaponGeneral::OnStart(target_, owner_, attack_, blastRadius_);
    Fire();
}

void FlyWeapon::OnStart(sf::Tower* tower_, Character* owner_) {
    WeaponGeneral::OnStart(tower_, owner_);
    Fire();
}

// Solves the parabola through both points for the speed v at a fixed launch angle. For a level
// shot with h = 10, g = 9.81 and 30 degrees, the denominator is 5.77 and v about 10.6: 9.2 forward
// and 5.3 up, a flight of about 1.1 s.
Vector3 FlyWeapon::LaunchVelocity(Vector3 from, Vector3 to, float g, bool towerBattle) {
    const float h = Vector3::Distance(from, {to.x, from.y, to.z});
    const float angle = std::atan2(to.y - from.y, h) + (towerBattle ? kTowerLift : kLift);
    // How far the launch line passes above the target at distance h, which is the fall gravity
    // must supply. It turns negative once the angle exceeds 90 degrees, as with a target 65
    // degrees up plus the 30 of lift.
    const float denominator = from.y - to.y + h * std::tan(angle);
    // Launched where it lands (or aimed so it can never come down): no flight to make.
    if (!(denominator > 0) || h <= 0) return Vector3::zero();
    const float v = std::sqrt(0.5f * g * h * h / denominator) / std::cos(angle);
    const Vector3 local{0, v * std::sin(angle), v * std::cos(angle)};
    const float heading =
        Vector3::SignedAngle(Vector3::forward(), {to.x - from.x, 0, to.z - from.z}, Vector3::up());
    // The velocity was built in the plane of up and forward; turning it about the vertical points
    // it at the target and keeps its climb.
    return Quaternion::AngleAxis(heading, Vector3::up()) * local;
}

void FlyWeapon::Fire() {
    Rigidbody* body = CacheRigidbody();
    if (body == nullptr) return;
    // Land leaves the body kinematic, so a reused projectile must be released before it gets its
    // velocity.
    body->isKinematic = false;
    body->velocity =
        LaunchVelocity(transform().position(), targetPosition, Physics::gravity().magnitude(), TowerBattle());
}

void FlyWeapon::LateUpdate() {
    Rigidbody* body = CacheRigidbody();
    // A zero velocity has no direction to look along, so the last rotation stays.
    if (body == nullptr || body->velocity == Vector3::zero()) return;
    transform().SetRotation(Quaternion::LookRotation(body->velocity));
}

void FlyWeapon::Land() {
    if (Rigidbody* body = CacheRigidbody()) body->isKinematic = true;
}

}  // namespace sf
