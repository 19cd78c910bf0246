#pragma once

#include <concepts>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace sf {

class Scene;

// Spawns copies of template objects and takes them back for reuse. Owned by the Engine.
//
// Spawn reuses a parked copy of the same template when there is one: it is re-parented, placed, and
// activated (OnEnable runs; its component fields keep whatever its last life left in them, which is
// why spawners re-initialise what they spawn). Otherwise it Instantiates the template, so a new copy
// carries the template's current field values. Either way the copy's local scale is the template's.
// Recycle deactivates the object (OnDisable, routines stop) and parks it under an inactive holder
// in its scene. Pooled objects are never freed mid-scene.
class ObjectPool {
public:
    static ObjectPool& Instance();

    // At the template's own local position and rotation, under `parent` (nullptr: a root of the
    // active scene).
    GameObject* Spawn(const GameObject& prefab, Transform* parent = nullptr);
    // Position and rotation are local to `parent` when one is given, world values otherwise.
    GameObject* Spawn(const GameObject& prefab, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr);
    // Spawns prefabComponent's object and returns the copy's matching component.
    template <class T>
    requires std::derived_from<T, Component> T* Spawn(const T& prefabComponent, Transform* parent = nullptr) {
        return Counterpart(prefabComponent, Spawn(prefabComponent.gameObject(), parent));
    }
    template <class T>
    requires std::derived_from<T, Component> T* Spawn(const T& prefabComponent, Vector3 position,
                                                      Quaternion rotation, Transform* parent = nullptr) {
        return Counterpart(prefabComponent, Spawn(prefabComponent.gameObject(), position, rotation, parent));
    }

    // Something the pool did not spawn is only deactivated (with a warning). Recycling a parked
    // object again does nothing.
    void Recycle(GameObject& object);
    void Recycle(Component& component) { Recycle(component.gameObject()); }
    // Spawned by the pool and not parked.
    bool IsSpawned(const GameObject& object) const;
    // Recycles every spawned object of every scene.
    void RecycleAll();
    std::size_t parkedCount(const GameObject& prefab) const;
    // Out of the pool now, over every scene, less copies carried by a parked copy; and parked, over
    // every template (for soak tests).
    std::size_t spawnedCount() const;
    std::size_t parkedTotal() const;

private:
    friend class Engine;

    GameObject* Take(const GameObject& prefab, Transform* parent, const Vector3* position,
                     const Quaternion* rotation);
    template <class T>
    static T* Counterpart(const T& prefabComponent, GameObject* copy) {
        if (!copy) return nullptr;
        int index = prefabComponent.gameObject().IndexOfComponent(prefabComponent);
        if (index < 0 || index >= static_cast<int>(copy->components().size())) return nullptr;
        return static_cast<T*>(copy->components()[static_cast<std::size_t>(index)].get());
    }
    // Engine tells the pool about objects leaving for good.
    void Forget(GameObject& object);
    void ForgetScene(Scene& scene);
    void ForgetPrefab(const GameObject& prefab);

    // Parked copies by template; a template the pool has copied always has an entry.
    std::unordered_map<const GameObject*, std::vector<GameObject*>> parked_;
};

}  // namespace sf
