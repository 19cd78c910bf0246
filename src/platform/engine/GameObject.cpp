/*
 * Holds an object's components and keeps its active state in step with its parents. SetActive
 * changes the object's own flag, and RefreshActive compares WantsActive with the stored state,
 * runs the behaviours' callbacks and then descends to the children. Attach joins a component and
 * activates it at once on an active object, while AdoptClone stays silent because Engine activates
 * a finished copy as a whole.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

// Shared stack for walking children during activation: a callback may re-parent or add children,
// so each level walks a snapshot, and the snapshots share one buffer to avoid allocating.
std::vector<Transform*>& ChildStack() {
    thread_local std::vector<Transform*> stack;
    return stack;
}

}  // namespace

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

// Under an inactive parent only the flag changes; callbacks wait until the parent becomes active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

bool GameObject::isTemplate() const {
    for (const GameObject* o = this; o; o = o->parentObject()) {
        if (o->templateRoot_) return true;
    }
    return false;
}

int GameObject::IndexOfComponent(const Component& component) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].get() == &component) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    structureStamp_ = NewStamp();
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (!activeInHierarchy_) return;
    if (Behaviour* b = raw->AsBehaviour()) {
        Engine::CallbackScope scope;
        b->OnObjectActivated();
    }
}

void GameObject::AdoptClone(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    structureStamp_ = NewStamp();
    components_.push_back(std::move(component));
}

GameObject* GameObject::parentObject() const {
    return transform_.parent_ ? transform_.parent_->gameObject_ : nullptr;
}

// Asking the direct parent is enough, because RefreshActive updates a parent before its children.
bool GameObject::WantsActive() const {
    if (!activeSelf_ || templateRoot_ || building_ || destroying_) return false;
    const GameObject* parent = parentObject();
    return !parent || parent->activeInHierarchy_;
}

void GameObject::RefreshActive() {
    const bool want = WantsActive();
    if (want == activeInHierarchy_) return;  // children depend only on us: they are in line too
    activeInHierarchy_ = want;
    Engine::CallbackScope scope;
    // Indexing survives a callback that adds components. The state check ends this pass once a
    // callback has switched the object the other way.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_ == want; ++i) {
        Behaviour* b = components_[i]->AsBehaviour();
        if (!b) continue;
        if (want) {
            b->OnObjectActivated();
        } else {
            b->OnObjectDeactivated();
        }
    }
    // A callback flipped us back: that nested pass has already put the children in line.
    if (activeInHierarchy_ != want) return;
    auto& stack = ChildStack();
    const std::size_t begin = stack.size();
    stack.insert(stack.end(), transform_.children_.begin(), transform_.children_.end());
    const std::size_t end = stack.size();
    // Nested calls push above end and shrink back. With three children in slots 0 to 2, a child's
    // own two use slots 3 and 4. Indices are needed because that growth may reallocate the buffer.
    for (std::size_t i = begin; i < end; ++i) stack[i]->gameObject_->RefreshActive();
    stack.resize(begin);
}

void GameObject::SetSceneRecursive(Scene& scene) {
    scene_ = &scene;
    for (Transform* child : transform_.children_) child->gameObject_->SetSceneRecursive(scene);
}

}  // namespace sf
