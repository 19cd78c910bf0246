#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/math/Vector3.h"

namespace sf {

class Engine;

// Steps the rigid bodies once per fixed step: gravity, forces and drag, then contacts of each
// dynamic body against the static colliders (no rigid body, or a kinematic one) with bounciness
// and friction, then positions. Dynamic bodies do not collide with each other, and triggers never
// push. One per Engine, made by the scene composition; it hooks itself into the fixed step.
class PhysicsWorld {
public:
    // Throws when a world already exists.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The live world, or nullptr.
    static PhysicsWorld* Current() { return current_; }

    Vector3 gravity{0, -9.81f, 0};
    // Contacts approaching slower than this (units per second) stop instead of bouncing, so a
    // resting body does not hop forever.
    float bounceThreshold = 1;
    // Passes over the contacts of a body per step; more gives steadier stacks of contacts.
    int solverIterations = 8;

    // Bodies on layer a no longer touch colliders on layer b (and the other way round).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // One step of `dt` seconds; the fixed-step hook calls it with the fixed delta time.
    void Simulate(float dt);

private:
    struct Scratch;
    static PhysicsWorld* current_;

    // Each dynamic body's own contact colliders; all colliders of dynamic bodies get the step's mark.
    void GatherOwnColliders(std::uint64_t step);
    // Whether a dynamic body sits inside another one.
    bool BodiesNested();
    // The three parts of body i's step (an index into the step's dynamic bodies).
    void BeginBody(std::size_t i, float dt, bool gridded);
    void SolveBodies(std::size_t from, std::size_t to);
    void FinishBody(std::size_t i, float dt);

    Engine* engine_;
    int hookId_ = 0;
    std::array<std::uint32_t, 32> ignoredLayers_{};  // bit b of entry a: layers a and b ignore each other
    std::unique_ptr<Scratch> scratch_;                // the step's lists, kept between steps
};

}  // namespace sf
