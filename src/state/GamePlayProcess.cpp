/*
 * Searches a transform tree by recursion; an inactive object ends the search of its whole branch,
 * even if an active-flagged child there has the name.
 */
#include "state/GamePlayProcess.h"

#include "platform/engine/GameObject.h"

namespace sf {

Transform* GamePlayProcess::GetChildGameObject(Transform& target, std::string_view withName) {
    GameObject& object = target.gameObject();
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name == withName) return &target;
    for (Transform* child : target.children()) {
        if (Transform* found = GetChildGameObject(*child, withName)) return found;
    }
    return nullptr;
}

}  // namespace sf
