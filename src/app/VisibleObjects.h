#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"

namespace sf {

class GameObject;

// What a script can see and touch, by object name, over the loaded scenes (the persistent scene,
// then the active one; each root in order, depth-first).
//
// An object is visible when it is active in the hierarchy (not a template, not parked in the pool)
// and:
// - an interface object (one with a RectTransform): its root canvas is enabled, the canvas groups
//   above it leave some opacity, its own graphics are not all fully transparent (unless it has an
//   active child, like a panel with a clear backdrop), and its screen rectangle, cut by the masks
//   above it and by the screen, keeps some area. Its touch point is the centre of that rectangle.
// - any other object: the main camera sees its position in front of it and on the screen. Its
//   touch point is that projected position.
// Whether something else covers it does not count: a touch goes to whatever is on top.
class VisibleObjects {
public:
    // The first visible object with that name, or null.
    static GameObject* Find(std::string_view name);
    // Where to touch the object when it is visible.
    static std::optional<Vector2> TouchPoint(const GameObject& object);

    // A name scripts rely on: a field name (`winPanel`, `levelTxt`: a lower-case letter, then
    // letters, digits or `_`) or a class and a handler (`UIManager.PressedFightBtn`).
    static bool IsScriptName(std::string_view name);
    // The visible interface objects with script names, in scene order, each name once.
    static std::vector<GameObject*> Named();
    // Their names joined by ", ", or "nothing".
    static std::string NamedList();
};

}  // namespace sf
