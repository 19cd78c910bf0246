#pragma once

#include "platform/math/Vector2.h"

namespace sf {

class GameObject;

// One finger's state as the EventSystem follows it from press to release; handed to every pointer
// handler. Positions are screen pixels.
struct PointerEventData {
    int pointerId = 0;  // the finger id (Input::kMouseFingerId for the mouse)
    int button = 0;     // 0: primary (touches are always 0)
    Vector2 position;
    Vector2 delta;  // moved since the previous frame
    Vector2 pressPosition;
    bool dragging = false;
    bool eligibleForClick = false;          // cleared once a drag takes over
    GameObject* pointerEnter = nullptr;     // the object hit now (the topmost graphic's object)
    GameObject* rawPointerPress = nullptr;  // the object hit at the press
    GameObject* pointerPress = nullptr;     // the handler of the press (down, or click if no down)
    GameObject* pointerDrag = nullptr;      // the handler of dragging
    Vector2 scrollDelta;                    // the wheel this frame (only in OnScroll)
    int clickCount = 0;
    bool used = false;  // a handler may set it; nothing in the toolkit reads it
};

}  // namespace sf
