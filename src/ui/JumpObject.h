#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

// Carries an object along an arc to a destination, then recycles it to the pool.
class JumpObject : public ComponentOf<JumpObject> {
public:
    // Stops a running jump and starts a new one from the current position, progress 0.
    void Jump(Vector3 destination, float maxHeight, float time);

    float JumpProgress() const { return jumpProgress; }

    CoroutineHandle activeJumpCoroutine;

private:
    Coroutine JumpCoroutine(Vector3 destination, float maxHeight, float time);

    float jumpProgress = 0;  // 0 at the start of a path, above 1 when done
};

}  // namespace sf
