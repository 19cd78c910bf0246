#include "scenes/WeaponTemplates.h"

#include "scenes/SoundLibrary.h"

#include "platform/engine/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "units/weapons/ContainerWeapon.h"
#include "units/weapons/FallWeapon.h"
#include "units/weapons/LineWeapon.h"
#include "units/weapons/ParticleDestroy.h"
#include "units/weapons/WeaponExplosion.h"
#include "units/weapons/WeaponTarget.h"

namespace sf {

namespace {

// Projectiles rest until their launch hands them to gravity.
void AddBody(GameObject& weapon) {
    weapon.AddComponent<Rigidbody>()->isKinematic = true;
}

}  // namespace

bool WeaponTemplates::Known(const std::string& className) {
    return className == "WeaponTarget" || className == "WeaponExplosion" || className == "FallWeapon" ||
           className == "LineWeapon" || className == "ContainerWeapon";
}

GameObject* WeaponTemplates::Get(const std::string& className) {
    if (!Known(className)) return nullptr;
    auto found = made_.find(className);
    if (found != made_.end()) return found->second;
    return made_[className] = Build(className);
}

GameObject* WeaponTemplates::Effect(const char* name, float life) {
    auto found = effects_.find(name);
    if (found != effects_.end()) return found->second;
    GameObject* effect = scene_.CreateTemplate(name);
    effect->AddComponent<ParticleDestroy>()->timeLife = life;
    return effects_[name] = effect;
}

GameObject* WeaponTemplates::Build(const std::string& className) {
    GameObject* weapon = scene_.CreateTemplate(className);
    if (className == "WeaponTarget") {
        AddBody(*weapon);
        weapon->AddComponent<WeaponTarget>();
    } else if (className == "WeaponExplosion") {
        AddBody(*weapon);
        weapon->AddComponent<WeaponExplosion>()->prefabExplosion = Effect("Explosion", 1);
    } else if (className == "FallWeapon") {
        weapon->AddComponent<FallWeapon>()->prefabExplosion = Effect("Explosion", 1);
        // The falling body, switched on at launch.
        scene_.CreateGameObject("Model", &weapon->transform())->SetActive(false);
    } else if (className == "LineWeapon") {
        weapon->AddComponent<LineWeapon>();
    } else if (className == "ContainerWeapon") {
        weapon->AddComponent<ContainerWeapon>()->prefabChild = scene_.CreateTemplate("RainArrow");
    }
    if (auto* general = weapon->GetComponent<WeaponGeneral>(); general && sound_) {
        general->hitVfx = sound_->WeaponHit(className);
    }
    return weapon;
}

}  // namespace sf
