#pragma once

#include <map>
#include <string>

namespace sf {

class FieldLooks;
class GameObject;
class Scene;
class SoundLibrary;
struct ParticleLook;

// One template per weapon class named in the soldier template settings, made on first request,
// each with its shot's look; and the effect templates that weapons and soldiers spawn.
class WeaponTemplates {
public:
    // With a sound library, each weapon gets the clip it plays when it lands. Looks are
    // FieldLooks::Current() unless given.
    explicit WeaponTemplates(Scene& scene, const SoundLibrary* sound = nullptr,
                             const FieldLooks* looks = nullptr);

    // "WeaponTarget", "WeaponExplosion", "FallWeapon", "LineWeapon" or "ContainerWeapon"; nullptr for
    // any other name.
    GameObject* Get(const std::string& className);
    static bool Known(const std::string& className);

    // Sparks where a melee blow lands.
    GameObject* StrikeEffect();
    // The glow on a soldier won over by a priest of `side` (0: Player1, 1: Player2).
    GameObject* ConversionEffect(int side);
    // The burst of a landing shell or fireball.
    GameObject* ExplosionEffect();
    // Gives a soldier template the effects its behaviour spawns: strike sparks for melee soldiers,
    // the two conversion glows for priests. Others are left as they are.
    void AttachUnitEffects(GameObject& troop);

private:
    GameObject* Build(const std::string& className);
    GameObject* Effect(const char* name, float life, const ParticleLook& look);

    Scene& scene_;
    const SoundLibrary* sound_;
    const FieldLooks& looks_;
    std::map<std::string, GameObject*> made_;
    std::map<std::string, GameObject*> effects_;
};

}  // namespace sf
