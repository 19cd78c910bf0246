/*
 * Looks up copies by original pointer; a miss yields the original itself, except in MapComponent,
 * whose nullptr tells the template Map to fall back.
 */
#include "platform/engine/CloneMap.h"

#include "platform/engine/GameObject.h"

namespace sf {

GameObject* CloneMap::Map(GameObject* original) const {
    if (!original) return nullptr;
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
}

Transform* CloneMap::Map(Transform* original) const {
    if (!original) return nullptr;
    // Not looked up among the components: the owning object's entry leads to the copy's transform.
    auto it = objects_.find(&original->gameObject());
    return it == objects_.end() ? original : &it->second->transform();
}

Component* CloneMap::MapComponent(const Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? nullptr : it->second;
}

}  // namespace sf
