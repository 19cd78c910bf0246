#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ObjectLayer.h"
#include "platform/engine/Transform.h"

namespace sf {

class Scene;

// A scene object: a name, tag and layer, one Transform and a list of components. Created only by a
// Scene (CreateGameObject, CreateTemplate) or by Instantiate / the object pool, and owned by its
// scene: a raw pointer stays valid until the object is destroyed (Destroy or scene unload; pooled
// objects are parked, never freed mid-scene).
class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    ObjectLayer layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active; never true inside a template.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Children follow; OnEnable / OnDisable (and Awake the first time) run as the hierarchy changes.
    void SetActive(bool active);

    // Renewed whenever the object is made, gets a component or changes parent. A lookup up the
    // parent chain cached at stamp T (NewStamp) still holds while every object on the chain has a
    // smaller stamp.
    std::uint64_t structureStamp() const { return structureStamp_; }
    static std::uint64_t NewStamp() { return ++lastStamp_; }

    // A template (a prototype made by Scene::CreateTemplate) or anything inside one. Copies made by
    // Instantiate or the pool are not templates.
    bool isTemplate() const;
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Attaches a new T built from args. A behaviour on an active object awakes (and is enabled) at once.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    // First component of type T (or derived from it) on this object, in the order added.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    // This object first, then descendants depth-first. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then its parents up to the root, active or not.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parentObject()) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Position of `component` in components(), or -1.
    int IndexOfComponent(const Component& component) const;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

private:
    friend class Scene;
    friend class Transform;
    friend class Engine;
    friend class ObjectPool;

    GameObject(Scene& scene, std::string objectName);

    void Attach(std::unique_ptr<Component> component);
    // A cloned component joins without callbacks (the copy comes to life as a whole later).
    void AdoptClone(std::unique_ptr<Component> component);
    GameObject* parentObject() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        for (const Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(found, includeInactive);
        }
    }

    // Brings activeInHierarchy in line with activeSelf and the parent, running the callbacks of
    // this object and then of its children (parent first).
    void RefreshActive();
    bool WantsActive() const;
    void SetSceneRecursive(Scene& scene);

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool templateRoot_ = false;
    bool building_ = false;                   // a copy still being put together: stays inactive
    bool destroying_ = false;                 // on its way out: stays inactive
    bool destroyQueued_ = false;              // waiting for the end of the frame in Engine::Destroy
    std::size_t sceneIndex_ = 0;              // slot in the scene's object list
    const GameObject* poolPrefab_ = nullptr;  // template it was spawned from by the pool
    bool parked_ = false;                     // recycled into the pool, waiting for reuse
    std::uint64_t structureStamp_ = NewStamp();

    static inline std::uint64_t lastStamp_ = 0;
};

// --- Component shortcuts, defined here where GameObject is complete ---

inline Transform& Component::transform() const {
    return gameObject_->transform();
}
inline bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace sf
