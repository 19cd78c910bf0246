/*
 * Keeps process-wide lists of registered colliders and bodies, plus the colliders sorted again by
 * layer. Each item stores its own slots, so adding and removing need no search, and a negative
 * slot means not listed. Add files a collider under its layer at that moment; later layer changes
 * are picked up only when OnLayer is called, which refiles before it returns a list.
 */
#include "platform/physics/PhysicsRegistry.h"

#include <array>
#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

namespace {

// Depth first, an object's own colliders before its children's. An inactive object cuts off its
// whole subtree, but a disabled collider on an active object is still listed, so callers check
// that themselves.
void AppendColliders(const GameObject& object, std::vector<Collider*>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        if (Collider* c = component->AsCollider()) out.push_back(c);
    }
    for (const Transform* child : object.transform().children()) AppendColliders(child->gameObject(), out);
}

std::vector<Collider*>& ColliderList() {
    static std::vector<Collider*> list;
    return list;
}
std::vector<Rigidbody*>& BodyList() {
    static std::vector<Rigidbody*> list;
    return list;
}

struct LayerFiles {
    std::array<std::vector<Collider*>, LayerMask::kLayerCount> lists;
    std::uint64_t seenChanges = 0;
};
LayerFiles& Files() {
    static LayerFiles files;
    return files;
}

// Swap-remove keeps removal O(1); the index lives on the item so it can be found without a search.
template <class T>
void AddTo(std::vector<T*>& list, T& item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(&item);
}

}  // namespace

// Layer lists hold a Collider's filedLayer / layerSlot, which only this class may touch.
struct ColliderFiling {
    static void File(Collider& c) {
        int layer = c.gameObject().layer;
        // A layer outside the range has no list: the collider stays registered but is in no
        // OnLayer result.
        if (layer < 0 || layer >= LayerMask::kLayerCount) return;
        auto& list = Files().lists[static_cast<std::size_t>(layer)];
        c.filing_.value.filedLayer = layer;
        c.filing_.value.layerSlot = static_cast<int>(list.size());
        list.push_back(&c);
    }
    static void Unfile(Collider& c) {
        if (c.filing_.value.filedLayer < 0) return;
        // Uses the layer it was filed under, since the object's layer may have changed since.
        auto& list = Files().lists[static_cast<std::size_t>(c.filing_.value.filedLayer)];
        auto slot = static_cast<std::size_t>(c.filing_.value.layerSlot);
        // With [A, B, C, D], removing B moves D into slot 1 and gives [A, D, C]. When c is itself
        // the last entry these lines write it onto itself, so its fields are reset only
        // afterwards.
        list[slot] = list.back();
        list[slot]->filing_.value.layerSlot = c.filing_.value.layerSlot;
        list.pop_back();
        c.filing_.value.filedLayer = -1;
        c.filing_.value.layerSlot = -1;
    }
    static void RefileChanged() {
        LayerFiles& files = Files();
        // One comparison when no layer changed; otherwise every registered collider is checked.
        if (files.seenChanges == ObjectLayer::changes()) return;
        files.seenChanges = ObjectLayer::changes();
        for (Collider* c : ColliderList()) {
            if (c->filing_.value.filedLayer == c->gameObject().layer) continue;
            // Touches only the layer lists, so the loop over ColliderList() stays valid.
            Unfile(*c);
            File(*c);
        }
    }
};

void PhysicsRegistry::Add(Collider& c) {
    // AddTo ignores a repeat by itself, but File would push a second entry.
    if (c.filing_.value.registryIndex >= 0) return;
    AddTo(ColliderList(), c, c.filing_.value.registryIndex);
    ColliderFiling::File(c);
}
void PhysicsRegistry::Remove(Collider& c) {
    auto& list = ColliderList();
    if (c.filing_.value.registryIndex < 0) return;
    ColliderFiling::Unfile(c);
    auto slot = static_cast<std::size_t>(c.filing_.value.registryIndex);
    list[slot] = list.back();
    list[slot]->filing_.value.registryIndex = c.filing_.value.registryIndex;
    list.pop_back();
    c.filing_.value.registryIndex = -1;
}
void PhysicsRegistry::Add(Rigidbody& b) {
    AddTo(BodyList(), b, b.registryIndex_);
}
void PhysicsRegistry::Remove(Rigidbody& b) {
    auto& list = BodyList();
    if (b.registryIndex_ < 0) return;
    auto slot = static_cast<std::size_t>(b.registryIndex_);
    list[slot] = list.back();
    list[slot]->registryIndex_ = b.registryIndex_;
    list.pop_back();
    b.registryIndex_ = -1;
}

const std::vector<Collider*>& PhysicsRegistry::colliders() {
    return ColliderList();
}
const std::vector<Collider*>& PhysicsRegistry::OnLayer(int layer) {
    ColliderFiling::RefileChanged();
    return Files().lists[static_cast<std::size_t>(layer)];
}
const std::vector<Rigidbody*>& PhysicsRegistry::bodies() {
    return BodyList();
}

void PhysicsRegistry::CollidersUnder(const GameObject& object, std::vector<Collider*>& out) {
    out.clear();
    AppendColliders(object, out);
}

}  // namespace sf
