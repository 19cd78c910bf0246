#pragma once

#include <map>
#include <string>

namespace sf {

class GameObject;
class Scene;

// One template per weapon class named in the soldier template settings, made on first request.
class WeaponTemplates {
public:
    explicit WeaponTemplates(Scene& scene) : scene_(scene) {}

    // "WeaponTarget", "WeaponExplosion", "FallWeapon", "LineWeapon" or "ContainerWeapon"; nullptr for
    // any other name.
    GameObject* Get(const std::string& className);
    static bool Known(const std::string& className);

private:
    GameObject* Build(const std::string& className);
    GameObject* Effect(const char* name, float life);

    Scene& scene_;
    std::map<std::string, GameObject*> made_;
    std::map<std::string, GameObject*> effects_;
};

}  // namespace sf
