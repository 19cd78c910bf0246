#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

// Spins its object about the vertical axis at 100 degrees per second of game time, so it stops
// while the game is paused and speeds up with the fast battle speed.
class Rotate : public ComponentOf<Rotate> {
public:
    static constexpr float kDegreesPerSecond = 100;

    Vector3 angle;  // the object's rotation angles as last set, degrees

protected:
    void Start() override;
    void Update() override;
};

}  // namespace sf
