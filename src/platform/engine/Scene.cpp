/*
 * Creates, finds, moves and frees the objects of one scene. Ownership and hierarchy are kept
 * apart: objects_ owns every object in no particular order, while roots_ lists only the top of the
 * tree in sibling order. Each object stores its slot in objects_ as sceneIndex_, which lets a
 * removal fill the gap with the last object instead of searching; whatever touches objects_ must
 * keep that index right.
 */
#include "platform/engine/Scene.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

// An inactive object ends the search of its whole branch, which also keeps templates and the pool
// holder's contents out of the results.
GameObject* FindActive(GameObject& object, std::string_view name) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name == name) return &object;
    for (Transform* child : object.transform().children()) {
        if (GameObject* found = FindActive(child->gameObject(), name)) return found;
    }
    return nullptr;
}

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    if (parent && &parent->gameObject().scene() != this) {
        Log::Error("CreateGameObject: the parent of '" + name +
                   "' is in another scene; created at the root of '" + name_ + "'");
        parent = nullptr;
    }
    GameObject& object = NewObject(std::move(name));
    // Linked before the refresh, so that the active state is worked out with the parent in place.
    object.transform_.LinkUnder(parent);
    object.RefreshActive();
    return &object;
}

GameObject* Scene::CreateTemplate(std::string name) {
    GameObject& object = NewObject(std::move(name));
    object.templateRoot_ = true;
    // The flag is set directly and RefreshActive is not called, so creating a template sets off no
    // activation.
    object.activeSelf_ = false;
    object.transform_.LinkUnder(nullptr);
    return &object;
}

GameObject* Scene::Find(std::string_view name) const {
    for (Transform* root : roots_) {
        if (GameObject* found = FindActive(root->gameObject(), name)) return found;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> result;
    result.reserve(roots_.size());
    for (Transform* root : roots_) result.push_back(&root->gameObject());
    return result;
}

GameObject& Scene::NewObject(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    object->sceneIndex_ = objects_.size();
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

void Scene::MoveRootTo(GameObject& root, Scene& target) {
    if (&target == this || root.transform_.parent_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // A root's sibling list is looked up through its scene. It must therefore leave the old roots_
    // before SetSceneRecursive and join the new one after it.
    root.transform_.Unlink();
    for (GameObject* object : subtree) {
        // Read afresh for each object, since filling an earlier gap may have moved this one.
        std::size_t index = object->sceneIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[index]);
        // With five objects and index 1, the object in slot 4 moves to slot 1 and its sceneIndex_
        // becomes 1. The last slot needs no filling, and its pointer is already empty here.
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->sceneIndex_ = index;
        }
        objects_.pop_back();
        owned->sceneIndex_ = target.objects_.size();
        target.objects_.push_back(std::move(owned));
    }
    if (poolHolder_ == &root) poolHolder_ = nullptr;
    root.SetSceneRecursive(target);
    root.transform_.LinkUnder(nullptr);
}

void Scene::Free(GameObject& object) {
    if (poolHolder_ == &object) poolHolder_ = nullptr;
    const std::size_t index = object.sceneIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    // Destroyed only after objects_ is consistent again.
    owned.reset();
}

GameObject& Scene::PoolHolder() {
    if (!poolHolder_) {
        GameObject& holder = NewObject("[Pool]");
        // Being inactive itself, the holder keeps whatever is parked under it inactive in the
        // hierarchy.
        holder.activeSelf_ = false;
        holder.transform_.LinkUnder(nullptr);
        poolHolder_ = &holder;
    }
    return *poolHolder_;
}

}  // namespace sf
