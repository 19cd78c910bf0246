/*
 * Keeps used copies of template objects on one list per template and hands them out again before
 * making new ones. The Spawn overloads end in Take, which pops a parked copy or asks the engine
 * for a fresh one, and Recycle pushes a copy back onto its template's list. The lists hold bare
 * pointers and own nothing, so the Forget methods have to run while the objects, templates or
 * scenes that are leaving still exist.
 */
#include "platform/engine/ObjectPool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

ObjectPool& ObjectPool::Instance() {
    return Engine::Current().pool();
}

GameObject* ObjectPool::Spawn(const GameObject& prefab, Transform* parent) {
    return Take(prefab, parent, nullptr, nullptr);
}

GameObject* ObjectPool::Spawn(const GameObject& prefab, Vector3 position, Quaternion rotation,
                              Transform* parent) {
    return Take(prefab, parent, &position, &rotation);
}

GameObject* ObjectPool::Take(const GameObject& prefab, Transform* parent, const Vector3* position,
                             const Quaternion* rotation) {
    Engine& engine = Engine::Current();
    GameObject* object = nullptr;
    // The copy parked last is taken first. A template whose list is empty falls through to a fresh
    // copy, like an unknown one.
    if (auto it = parked_.find(&prefab); it != parked_.end() && !it->second.empty()) {
        object = it->second.back();
        it->second.pop_back();
    }
    if (!object) {
        // Forget recognises a template by its key in this map, so the entry must exist even while
        // no copy is parked.
        parked_.try_emplace(&prefab);  // marks the template as one the pool copies from
        // Local values under a parent, world values without one: the same thing at the root.
        return engine.PlaceCopy(prefab, parent, position, rotation, true, &prefab);
    }

    // Cleared before any callback runs: an OnEnable that recycles the object at once would
    // otherwise be turned away at the top of Recycle.
    object->parked_ = false;
    Scene& target = parent ? parent->gameObject().scene() : engine.activeScene();
    Transform& t = object->transform();
    // SetParent refuses a parent in another scene and MoveRootTo takes only roots, so the copy is
    // detached, handed over and then parented.
    if (&object->scene() != &target) {
        t.SetParent(nullptr, false);
        object->scene().MoveRootTo(*object, target);
    }
    t.SetParent(parent, false);  // still inactive: no callbacks yet
    const Transform& original = prefab.transform();
    t.localPosition = position ? *position : original.localPosition;
    t.localRotation = rotation ? *rotation : original.localRotation;
    t.localScale = original.localScale;
    // Activated last, so that OnEnable finds the final parent and placement.
    object->SetActive(true);
    return object;
}

void ObjectPool::Recycle(GameObject& object) {
    if (object.parked_ || object.destroying_) return;
    if (!object.poolPrefab_) {
        Log::Warning("ObjectPool: '" + object.name + "' was not spawned by the pool; it is only deactivated");
        object.SetActive(false);
        return;
    }
    object.SetActive(false);
    if (object.parked_) return;  // its own OnDisable recycled it already
    object.parked_ = true;
    // The holder is in the object's own scene, so SetParent accepts it; a change of scene waits
    // until Take.
    object.transform().SetParent(&object.scene().PoolHolder().transform(), false);
    parked_[object.poolPrefab_].push_back(&object);
}

// Also false for a copy whose template is gone, as ForgetPrefab has cleared its poolPrefab_.
bool ObjectPool::IsSpawned(const GameObject& object) const {
    return object.poolPrefab_ && !object.parked_;
}

void ObjectPool::RecycleAll() {
    Engine& engine = Engine::Current();
    // Collected first because recycling can add to a scene's objects_, for one by creating the
    // pool holder, and that would invalidate the loops above.
    std::vector<GameObject*> spawned;
    for (const auto& scene : engine.scenes_) {
        for (const auto& object : scene->objects_) {
            if (IsSpawned(*object)) spawned.push_back(object.get());
        }
    }
    for (GameObject* object : spawned) Recycle(*object);
}

std::size_t ObjectPool::parkedCount(const GameObject& prefab) const {
    auto it = parked_.find(&prefab);
    return it == parked_.end() ? 0 : it->second.size();
}

std::size_t ObjectPool::spawnedCount() const {
    // A copy spawned under another pooled copy (a volley's arrows) goes to the pool with it.
    auto carriedByParked = [](const GameObject& object) {
        for (const Transform* up = object.transform().parent(); up != nullptr; up = up->parent()) {
            if (up->gameObject().parked_) return true;
        }
        return false;
    };
    // A pooled volley with three pooled arrows under it counts as 4 while out. Once the volley is
    // parked it counts as 0, though IsSpawned still holds for each arrow.
    std::size_t count = 0;
    for (const auto& scene : Engine::Current().scenes_) {
        for (const auto& object : scene->objects_) count += IsSpawned(*object) && !carriedByParked(*object) ? 1 : 0;
    }
    return count;
}

std::size_t ObjectPool::parkedTotal() const {
    std::size_t count = 0;
    for (const auto& [prefab, copies] : parked_) count += copies.size();
    return count;
}

// An object can be a parked copy, a template, or both, so the two roles are undone separately.
void ObjectPool::Forget(GameObject& object) {
    if (object.parked_ && object.poolPrefab_) {
        if (auto it = parked_.find(object.poolPrefab_); it != parked_.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), &object), list.end());
        }
    }
    if (auto it = parked_.find(&object); it != parked_.end()) {
        parked_.erase(it);
        ForgetPrefab(object);
    }
}

void ObjectPool::ForgetPrefab(const GameObject& prefab) {
    // A template going away: its copies no longer belong to the pool, so that a later template at
    // the same address cannot pick them up.
    for (const auto& scene : Engine::Current().scenes_) {
        for (const auto& object : scene->objects_) {
            if (object->poolPrefab_ == &prefab) object->poolPrefab_ = nullptr;
        }
    }
}

void ObjectPool::ForgetScene(Scene& scene) {
    for (auto it = parked_.begin(); it != parked_.end();) {
        auto& list = it->second;
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](GameObject* o) { return &o->scene() == &scene; }),
            list.end());
        if (&it->first->scene() == &scene) {
            // Read out before the erase, which invalidates the iterator. ForgetPrefab leaves
            // parked_ alone, so the new iterator stays good.
            const GameObject* prefab = it->first;
            it = parked_.erase(it);
            ForgetPrefab(*prefab);
        } else {
            ++it;
        }
    }
}

}  // namespace sf
