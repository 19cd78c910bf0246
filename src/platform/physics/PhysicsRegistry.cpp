#include "platform/physics/PhysicsRegistry.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

namespace {

std::vector<Collider*>& ColliderList() {
    static std::vector<Collider*> list;
    return list;
}
std::vector<Rigidbody*>& BodyList() {
    static std::vector<Rigidbody*> list;
    return list;
}

// Swap-remove keeps removal O(1); the index lives on the item so it can be found without a search.
template <class T>
void AddTo(std::vector<T*>& list, T& item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(&item);
}

}  // namespace

void PhysicsRegistry::Add(Collider& c) {
    AddTo(ColliderList(), c, c.registryIndex_);
}
void PhysicsRegistry::Remove(Collider& c) {
    auto& list = ColliderList();
    if (c.registryIndex_ < 0) return;
    auto slot = static_cast<std::size_t>(c.registryIndex_);
    list[slot] = list.back();
    list[slot]->registryIndex_ = c.registryIndex_;
    list.pop_back();
    c.registryIndex_ = -1;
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
const std::vector<Rigidbody*>& PhysicsRegistry::bodies() {
    return BodyList();
}

}  // namespace sf
