#pragma once

#include <vector>

#include "platform/math/Vector2.h"

namespace sf {

enum class InputEventType {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,
    MouseDown,
    MouseMove,
    MouseUp,
    Wheel
};

// One raw happening from a device, in screen pixels from the bottom-left corner.
struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    int id = 0;        // finger id, or mouse button (0 primary, 1 secondary, 2 middle)
    Vector2 position;  // where it happened; for Wheel the scroll amount (y up = away from the user)
};

// What feeds Input: the window's event pump, the injector of tests, a script. Register with
// Input::AddSource; Input polls every source once a frame, in the order added.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends what happened since the last call, oldest first.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};

}  // namespace sf
