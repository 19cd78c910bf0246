#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

class Transform;

// Carries an object along an arc to a destination, then recycles it to the pool.
class JumpObject : public ComponentOf<JumpObject> {
public:
    // Stops a running jump and starts a new one from the current position, progress 0.
    void Jump(Vector3 destination, float maxHeight, float time);

    float JumpProgress() const { return jumpProgress; }

    // Where an object stands for a jump: screen pixels for interface objects (z kept from the
    // transform), the world position otherwise.
    static Vector3 PositionOf(Transform& tf);
    static void Place(Transform& tf, Vector3 position);

    CoroutineHandle activeJumpCoroutine;

private:
    Coroutine JumpCoroutine(Vector3 destination, float maxHeight, float time);

    float jumpProgress = 0;  // 0 at the start of a path, above 1 when done
};

}  // namespace sf
