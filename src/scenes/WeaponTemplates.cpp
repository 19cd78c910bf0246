/*
 * Builds weapon and effect templates in the scene on first request and hands out the same object
 * afterwards. Get checks the class name, looks in its cache and otherwise calls Build, which puts
 * together the component, the shot's look, the effects and the landing sound. Effects have a cache
 * of their own, so shells and fireballs share one explosion template, and soldiers receive theirs
 * through AttachUnitEffects.
 */
#include "scenes/WeaponTemplates.h"

#include "platform/engine/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/FieldLooks.h"
#include "scenes/SoundLibrary.h"
#include "units/MeleeTroop.h"
#include "units/Priest.h"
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

// The shot on the weapon object, coloured by its owner's side at launch.
void AddSideShot(WeaponGeneral& weapon, const FieldLooks& looks, ShotKind kind) {
    // The look goes on first so that the renderer lookup after it can find what was added.
    // Materials are stored by side, 0 and 1.
    looks.AddShot(weapon.gameObject(), kind);
    weapon.rend = weapon.GetComponent<MeshRenderer>();
    for (int side = 0; side < 2; ++side)
        weapon.materialWeapons[static_cast<size_t>(side)] = looks.ShotMaterial(kind, side);
}

}  // namespace

// The scene, the sound library and any looks passed in are kept by pointer or reference, so they
// must outlive this object.
WeaponTemplates::WeaponTemplates(Scene& scene, const SoundLibrary* sound, const FieldLooks* looks)
    : scene_(scene), sound_(sound), looks_(looks ? *looks : FieldLooks::Current()) {}

// Must list the same names as the branches in Build: a name accepted here without a branch there
// would be cached as a bare template.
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

// Cached by name alone, so the first call fixes the lifetime and look, and later calls with other
// values get the same object. A different look needs a different name, as the two conversion
// effects have.
GameObject* WeaponTemplates::Effect(const char* name, float life, const ParticleLook& look) {
    auto found = effects_.find(name);
    if (found != effects_.end()) return found->second;
    GameObject* effect = scene_.CreateTemplate(name);
    FieldLooks::AddEffect(*effect, look);
    effect->AddComponent<ParticleDestroy>()->timeLife = life;
    return effects_[name] = effect;
}

GameObject* WeaponTemplates::StrikeEffect() {
    return Effect("Strike", 0.5f, looks_.strike);
}

GameObject* WeaponTemplates::ConversionEffect(int side) {
    return side == 0 ? Effect("Conversion1", 1.5f, looks_.conversion[0])
                     : Effect("Conversion2", 1.5f, looks_.conversion[1]);
}

GameObject* WeaponTemplates::ExplosionEffect() {
    return Effect("Explosion", 1, looks_.explosion);
}

// Fills only what is still unset, so effects chosen earlier are kept and a second call changes
// nothing. A zero spawn position counts as unset.
void WeaponTemplates::AttachUnitEffects(GameObject& troop) {
    if (auto* melee = troop.GetComponent<MeleeTroop>(); melee && !melee->prefabAttack) {
        melee->prefabAttack = StrikeEffect();
        // At the weapon's height, a little ahead of the body.
        if (melee->posSpawnEffect == Vector3::zero()) melee->posSpawnEffect = Vector3(0, 0.8f, 0.5f);
    }
    if (auto* priest = troop.GetComponent<Priest>(); priest && priest->effectConversations.empty()) {
        priest->effectConversations = {ConversionEffect(0), ConversionEffect(1)};
    }
}

GameObject* WeaponTemplates::Build(const std::string& className) {
    GameObject* weapon = scene_.CreateTemplate(className);
    if (className == "WeaponTarget") {
        AddBody(*weapon);
        auto* arrow = weapon->AddComponent<WeaponTarget>();
        AddSideShot(*arrow, looks_, ShotKind::Arrow);
        arrow->trailRenderer = &looks_.AddTrail(*weapon, ShotKind::Arrow);
    } else if (className == "WeaponExplosion") {
        AddBody(*weapon);
        auto* shell = weapon->AddComponent<WeaponExplosion>();
        shell->prefabExplosion = ExplosionEffect();
        AddSideShot(*shell, looks_, ShotKind::Stone);
    } else if (className == "FallWeapon") {
        weapon->AddComponent<FallWeapon>()->prefabExplosion = ExplosionEffect();
        // The falling fireball, switched on at launch; its flames trail behind in the world.
        GameObject* model = scene_.CreateGameObject("Model", &weapon->transform());
        looks_.AddShot(*model, ShotKind::Fireball);
        FieldLooks::AddEffect(*model, looks_.fireTrail);
        model->SetActive(false);
    } else if (className == "LineWeapon") {
        auto* bolt = weapon->AddComponent<LineWeapon>();
        AddSideShot(*bolt, looks_, ShotKind::Bolt);
        bolt->trailRenderer = &looks_.AddTrail(*weapon, ShotKind::Bolt);
    } else if (className == "ContainerWeapon") {
        // The container has no shot look of its own. The arrow is a separate template, and the
        // container holds its materials for both sides.
        GameObject* arrow = scene_.CreateTemplate("RainArrow");
        looks_.AddShot(*arrow, ShotKind::RainArrow);
        auto* rain = weapon->AddComponent<ContainerWeapon>();
        rain->prefabChild = arrow;
        for (size_t side = 0; side < 2; ++side)
            rain->materialWeapons[side] = looks_.ShotMaterial(ShotKind::RainArrow, static_cast<int>(side));
    }
    // The clip is copied here, so the library must have its samples before a class is first
    // requested; a copy made earlier stays silent.
    if (auto* general = weapon->GetComponent<WeaponGeneral>(); general && sound_) {
        general->hitVfx = sound_->WeaponHit(className);
    }
    return weapon;
}

}  // namespace sf
