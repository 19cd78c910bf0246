#pragma once

#include "units/weapons/WeaponGeneral.h"

namespace sf {

class Rigidbody;

// A ballistic projectile: launched under physics so that it lands on the aim point, pointing along
// its flight. Arrival is tested by its subclasses.
class FlyWeapon : public WeaponGeneral {
public:
    void OnStart(Character* target, Character* owner, float attack, float blastRadius) override;
    void OnStart(sf::Tower* tower, Character* owner) override;

    // Launch velocity from `from` to land on `to` under gravity g: the angle of the line between
    // them plus a lift of 30 degrees, or 35 in a tower battle.
    static Vector3 LaunchVelocity(Vector3 from, Vector3 to, float g, bool towerBattle);

    sf::Rigidbody* CacheRigidbody();
    void RemapReferences(const CloneMap& map) override;

    sf::Rigidbody* cacheRigidbody = nullptr;
    float initialAngle = 0;  // unused: the lift is fixed by the battle kind

protected:
    FlyWeapon() = default;
    FlyWeapon(const FlyWeapon&) = default;

    void LateUpdate() override;
    // Stops the flight where it is.
    void Land();

private:
    void Fire();
};

}  // namespace sf
