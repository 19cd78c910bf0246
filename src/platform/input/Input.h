#pragma once

#include <functional>

#include "platform/input/InputSource.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace sf {

// The frame's touches, mouse buttons, pointer and wheel. Read once a frame in the engine's Input
// step from the registered sources; between steps the values stand still.
//
// Each finger changes phase at most once a frame, so that every press is seen as Began and every
// release as Ended even when a source reports both between two frames: what does not fit waits
// for the next frame, in order. Touches are listed oldest first; an ended one is listed in its
// Ended frame and gone in the next.
//
// The mouse's primary button is a finger (kMouseFingerId), so desktop play goes through the same
// touch paths. Button 0 follows the touches: held while any finger is down, pressed in the frame
// the first one comes down, released in the frame the last one lifts. The pointer
// (mousePosition) is the first touch's position while there is one.
//
// State lives with the engine: without one, or before any source was added, there is no input.
class Input {
public:
    static constexpr int kMouseFingerId = -1;
    static constexpr int kMouseButtons = 3;

    static int touchCount();
    // An index outside 0..touchCount()-1 logs an error and gives a default touch.
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, z 0.
    static Vector3 mousePosition();
    // This frame's scroll.
    static Vector2 mouseScrollDelta();

    // Sources are not owned; one must be removed before it goes (the engine going forgets them all).
    static void AddSource(InputSource& source);
    static void RemoveSource(InputSource& source);

    // The interface toolkit's test whether a pointer is over one of its elements.
    using PointerOverUITest = std::function<bool(int fingerId, Vector2 position)>;
    static void SetPointerOverUITest(PointerOverUITest test);
    // The finger is over an interface element; false for a finger not listed this frame and when
    // no test is set. The mouse is tested at the pointer, button down or not.
    static bool IsPointerOverUI(int fingerId);
};

}  // namespace sf
