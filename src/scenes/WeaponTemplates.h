#pragma once

#include <map>
#include <string>

namespace sf {

class GameObject;
class Scene;
class SoundLibrary;

// One template per weapon class named in the soldier template settings, made on first request.
class WeaponTemplates {
public:
    // With a sound library, each weapon gets the clip it plays when it lands.
    explicit WeaponTemplates(Scene& scene, const SoundLibrary* sound = nullptr)
        : scene_(scene), sound_(sound) {}

    // "WeaponTarget", "WeaponExplosion", "FallWeapon", "LineWeapon" or "ContainerWeapon"; nullptr for
    // any other name.
    GameObject* Get(const std::string& className);
    static bool Known(const std::string& className);

private:
    GameObject* Build(const std::string& className);
    GameObject* Effect(const char* name, float life);

    Scene& scene_;
    const SoundLibrary* sound_;
    std::map<std::string, GameObject*> made_;
    std::map<std::string, GameObject*> effects_;
};

}  // namespace sf
