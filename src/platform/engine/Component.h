#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace sf {

class Behaviour;
class CloneMap;
class Collider;
class GameObject;
class Transform;

// Anything attached to a GameObject. The object owns its components; a component never moves to
// another object. Game classes derive through ComponentOf<>, which supplies Clone.
class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // Shortcuts to the owning object's lookups (defined in GameObject.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    bool CompareTag(std::string_view tag) const;

    // A fresh, unattached copy of this component's fields (for Instantiate). ComponentOf implements it.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called on each copy after a whole hierarchy was copied: point fields that referred into the
    // original hierarchy at the copy's counterparts.
    virtual void RemapReferences(const CloneMap&) {}

    // Save a dynamic_cast on every lifecycle step and on the physics step's collider walks.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    virtual Collider* AsCollider() { return nullptr; }

protected:
    // Which per-frame callbacks a behaviour overrides (see Behaviour); 0 for plain components.
    virtual unsigned CallbackMask() const { return 0; }

    Component() = default;
    // A copy is unattached: AddComponent or Instantiate attach it.
    Component(const Component&) : gameObject_(nullptr) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
};

}  // namespace sf
