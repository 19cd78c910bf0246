#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/math/Vector2.h"

namespace sf {

// One way a script names a point on the screen: a member of a step such as {"on": NAME},
// {"cell": N} or {"at": [x, y]}. The forms form a small table; code that brings new things to touch
// (barrack cards, carousel offers) registers its own form beside the built-in ones.
struct TargetForm {
    std::string key;  // the member that selects the form
    // Checks the member's value when the script is read (before anything runs).
    std::function<bool(const Json& value, std::string& problem)> check;
    // The screen point (pixels from the bottom-left corner) to touch now; false with the reason
    // when there is nothing there to touch (the step fails).
    std::function<bool(const Json& value, Vector2& point, std::string& why)> resolve;
};

// A checked target of one step.
struct ScriptTarget {
    const TargetForm* form = nullptr;
    Json value;

    // E.g. `on "UIManager.PressedFightBtn"`, `cell 3`, `at [270,480]`.
    std::string Describe() const;
    bool Resolve(Vector2& point, std::string& why) const { return form->resolve(value, point, why); }
};

class ScriptTargets {
public:
    // Adds a form, or replaces the one with the same key. The built-in forms are on/cell/at.
    static void Register(TargetForm form);
    // Null when no form has that key.
    static const TargetForm* Find(std::string_view key);
    // Every key, in the order registered.
    static std::vector<std::string> Keys();

    // The player's grid cell's position on the screen; false with the reason when there is no grid
    // or the cell is not in front of the camera and on the screen.
    static bool CellPoint(int cell, Vector2& point, std::string& why);
};

}  // namespace sf
