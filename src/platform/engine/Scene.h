#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace sf {

class Engine;

// A set of root objects and everything under them. Owns its objects; unloading the scene
// (Engine::UnloadScene) destroys them.
class Scene {
public:
    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new active object, at the root or as the last child of `parent` (which must be in this
    // scene; otherwise it is logged and the object goes to the root).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // An inactive prototype at the root: its callbacks never run, neither do those of its
    // children or of components added later. Instantiate and the pool make live copies of it.
    GameObject* CreateTemplate(std::string name);

    // First object with that name that is active in the hierarchy, searching the roots in order,
    // each depth-first (parent before children).
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> roots() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // First T on an object active in the hierarchy, in the order of Find.
    template <class T>
    T* FindObjectOfType() const {
        for (const Transform* root : roots_) {
            if (T* t = root->gameObject().GetComponentInChildren<T>(false)) return t;
        }
        return nullptr;
    }
    // Every object of the scene, templates and parked pool objects included.
    std::size_t objectCount() const { return objects_.size(); }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class ObjectPool;

    Scene(Engine& engine, std::string name);

    // A new object owned by the scene but not yet linked anywhere.
    GameObject& NewObject(std::string name);
    // Hands `root`'s whole hierarchy to `target` (roots only).
    void MoveRootTo(GameObject& root, Scene& target);
    // Frees one object (already unlinked, callbacks done).
    void Free(GameObject& object);
    // The inactive root that parks recycled pool objects, made on first use.
    GameObject& PoolHolder();

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    GameObject* poolHolder_ = nullptr;
};

}  // namespace sf
