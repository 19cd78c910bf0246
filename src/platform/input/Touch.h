#pragma once

#include "platform/math/Vector2.h"

namespace sf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame.
struct Touch {
    int fingerId = 0;       // stable while the finger is down; the mouse is Input::kMouseFingerId
    Vector2 position;       // screen pixels from the bottom-left corner
    Vector2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace sf
