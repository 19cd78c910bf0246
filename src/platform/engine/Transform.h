#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace sf {

class GameObject;

// Which frame a Translate or Rotate is expressed in.
enum class Space { Self, World };

// Place and hierarchy of a GameObject (every object has exactly one; it is not a component).
// Local values are plain fields; world values are worked out through the parent chain each time
// (world = parent * T * R * S), so setting a local field is always seen at once.
class Transform {
public:
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};

    GameObject& gameObject() const { return *gameObject_; }

    // --- World values ---
    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion rotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
    // Product of the scales up the chain; exact only without rotated non-uniform parents.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns so that forward points along `direction` (world up kept as up). Zero leaves it unturned.
    void SetForward(Vector3 direction);

    // Local point -> world point (position, rotation and scale) and back.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    // Directions: rotation only.
    Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;

    // Moves by `translation`, given in this transform's own axes (Space::Self, the default) or in
    // world axes.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Turns by Euler degrees about its own axes (default) or the world axes.
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    // Points forward at a world point; nothing happens when the point is where we stand.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    // --- Hierarchy ---
    Transform* parent() const { return parent_; }
    Transform& root();
    // Becomes the last child of `parent` (nullptr: a root of its scene). With worldPositionStays the
    // world position, rotation and (as far as it can) scale are kept; otherwise the local values.
    // Refused with an error line for a parent in another scene or inside this transform's own
    // subtree. Activation follows the new parent (OnEnable / OnDisable as it changes).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Position among its parent's children (or among its scene's roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    // A direct child by name, or a path of names "a/b/c" through direct children. Inactive
    // children count. nullptr when nothing matches.
    Transform* Find(std::string_view path) const;
    // First descendant (not itself) with that name, depth-first: a parent before its children,
    // children in order. Inactive objects count.
    Transform* FindDescendant(std::string_view name) const;

    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    // The sibling list this transform sits in: its parent's children or its scene's roots.
    std::vector<Transform*>& SiblingList() const;
    void Unlink();
    void LinkUnder(Transform* parent);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace sf
