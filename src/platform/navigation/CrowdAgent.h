#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/navigation/MovementPlane.h"

namespace sf {

class PathService;
class StockCrowd;

// One body in the scene's crowd simulation: it steers toward a target while keeping clear of other
// bodies and of the graph's edges. It takes part while its object is active in the hierarchy.
//
// The crowd is stepped once per frame for all bodies by the PathService, after the fixed steps and
// before Update. Each step starts from the body's transform (a body the game moved elsewhere is
// placed there) and uses the target last set, so a SetTarget in Update acts on the next frame's
// step, and CalculateMovementDelta in Update returns the movement of this frame's step. The game
// applies that movement itself.
class CrowdAgent : public ComponentOf<CrowdAgent> {
public:
    float radius = 0.25f;
    float height = 1;
    float maxSpeed = 10;         // until SetTarget gives one
    float maxAcceleration = 60;  // units per second per second; high keeps steering responsive
    float neighbourDist = 2;     // how far other bodies are looked at
    float separationWeight = 1;  // how hard close neighbours push apart (the library crowd only)
    // 0 (cheapest) .. 3 (best): how many of the nearest bodies in reach count (4, 8, 10, 12).
    int avoidanceQuality = 1;
    MovementPlane movementPlane = MovementPlane::XZ;

    // Steer toward target at desiredSpeed, never faster than maxSpeed; a target at the body's own
    // position means stand still.
    void SetTarget(Vector3 target, float desiredSpeed, float maxSpeed);
    // The movement this frame's crowd step produced for the body (a body standing off the walkable
    // ground is also brought back onto it), in world space on the movement plane. Zero when the body
    // was not in this frame's step or deltaTime is not positive; the step itself used this frame's
    // time.
    Vector3 CalculateMovementDelta(float deltaTime) const;
    // Velocity after the last step.
    Vector3 velocity() const;
    bool inCrowd() const { return state_.value.index >= 0; }

    Vector2 To2D(Vector3 v) const;
    Vector3 To3D(Vector2 p, float elevation) const;

    // Bodies whose objects are active, in the order they became active (the simulation's order).
    static const std::vector<CrowdAgent*>& Active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PathService;
    friend class StockCrowd;

    struct State {
        PathService* service = nullptr;  // the service whose crowd holds the body
        int index = -1;                  // slot in that crowd
        int generation = 0;              // the crowd it joined (a rebuilt crowd has a new one)
        Vector2 target;
        bool hasTarget = false;
        float desiredSpeed = 0;
        float speedLimit = 0;  // from SetTarget
        Vector2 simPosition;   // where the last step left the body
        Vector2 delta;         // the last step's movement
        Vector2 velocity;
        int stepFrame = -1;  // frame of the last step
        std::uint64_t poly = 0;  // the walkable polygon under simPosition (0: not known)
        bool onGround = false;   // the last step found walkable ground for the body
        // Where the body was last found inside insidePoly (0: nowhere), on which graph.
        std::uint64_t insidePoly = 0;
        Vector2 insideAt;
        std::uint32_t insideGraph = 0;
    };
    FreshOnCopy<State> state_;
};

}  // namespace sf
