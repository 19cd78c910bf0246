#pragma once

#include <concepts>
#include <unordered_map>

#include "platform/engine/Component.h"

namespace sf {

class GameObject;
class Transform;

// Originals -> copies for one Instantiate, handed to Component::RemapReferences. A pointer into the
// copied hierarchy maps to the copy's counterpart; anything outside it comes back unchanged
// (nullptr stays nullptr), so references to shared objects survive the copy.
class CloneMap {
public:
    GameObject* Map(GameObject* original) const;
    Transform* Map(Transform* original) const;
    template <class T>
    requires std::derived_from<T, Component> T* Map(T* component) const {
        if (!component) return nullptr;
        Component* copy = MapComponent(component);
        return copy ? static_cast<T*>(copy) : component;
    }

    // Used while copying.
    void Add(const GameObject& original, GameObject& copy) { objects_[&original] = &copy; }
    void Add(const Component& original, Component& copy) { components_[&original] = &copy; }

private:
    Component* MapComponent(const Component* original) const;

    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace sf
