#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"

namespace sf {

// The crowd as one avoidance step sees it: a slot per body, in simulation order, on the movement
// plane. Everything but newVelocity is the state before the step.
struct CrowdBodies {
    std::vector<Vector2> position;
    std::vector<Vector2> velocity;   // how it moved last step (zero for a body that stood)
    std::vector<Vector2> preferred;  // the velocity it wants
    std::vector<float> radius;
    std::vector<float> maxSpeed;
    std::vector<float> maxAcceleration;  // per second
    std::vector<float> range;            // how far it looks at other bodies
    std::vector<std::uint8_t> neighbours;  // how many of the nearest count
    // It did not move as stepped last frame (held, placed or new): the others make all the room.
    std::vector<std::uint8_t> held;
    std::vector<Vector2> newVelocity;  // the step's answer

    int size() const { return static_cast<int>(position.size()); }
    void Resize(int n) {
        const auto s = static_cast<std::size_t>(n);
        position.resize(s);
        velocity.resize(s);
        preferred.resize(s);
        radius.resize(s);
        maxSpeed.resize(s);
        maxAcceleration.resize(s);
        range.resize(s);
        neighbours.resize(s);
        held.resize(s);
        newVelocity.resize(s);
    }
};

}  // namespace sf
