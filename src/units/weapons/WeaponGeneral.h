#pragma once

#include <array>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

namespace sf {

class Character;
class MeshRenderer;
class Tower;
class Transform;

// A ranged blow on its way from its owner to a target unit or the enemy tower. Started by one of
// the two OnStart forms, it travels by its class and on arrival calls DealtDamage, which hurts and
// recycles it. Live weapons are listed in the battle manager's `weapon` so a clean-up finds them.
class WeaponGeneral : public Behaviour {
public:
    virtual void OnStart(Character* target, Character* owner, float attack, float blastRadius);
    // Attack and blast radius come from the owner.
    virtual void OnStart(sf::Tower* tower, Character* owner);

    // Splash or single-target damage by the owner's side and kind, then RecycleWeapon.
    void DealtDamage();
    // Where the blow lands, the centre of its splash: the weapon itself unless it stays aloft.
    virtual Vector3 ImpactPoint() const { return transform().position(); }
    void RecycleWeapon();

    int ID() const { return id; }
    void SetID(int value) { id = value; }
    float Attack() const { return attack; }
    void SetAttack(float value) { attack = value; }
    float BlastRadius() const { return blastRadius; }
    void SetBlastRadius(float value) { blastRadius = value; }
    Character* Target() const { return target; }
    void SetTarget(Character* value) { target = value; }
    sf::Tower* Tower() const { return tower; }
    void SetTower(sf::Tower* value) { tower = value; }
    Character* Owner() const { return owner; }
    void SetOwner(Character* value) { owner = value; }
    Transform& CacheTransform() { return transform(); }

    int id = 0;
    float attack = 0;
    float blastRadius = 0;  // 0 makes a single-target weapon
    Character* target = nullptr;
    sf::Tower* tower = nullptr;
    Character* owner = nullptr;
    Vector3 targetPosition;                     // where the target or tower stood at launch
    AudioClip hitVfx;                           // played when the weapon lands; empty for a silent weapon
    MeshRenderer* rend = nullptr;               // optional: shows the owner's side
    std::array<Material, 2> materialWeapons{};  // 0: Player1 owners, 1: Player2 owners

    void RemapReferences(const CloneMap& map) override;

protected:
    WeaponGeneral() = default;
    WeaponGeneral(const WeaponGeneral&) = default;

private:
    void SetMaterial();
    void Register();
    void HurtUnit(Character& unit, bool withBonus);
};

}  // namespace sf
