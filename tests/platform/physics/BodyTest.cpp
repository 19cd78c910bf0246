/*
 * Checks how bodies move: integration of velocity and position, forces and torques by mode,
 * kinematic and nested bodies, and reuse through the pool. Most tests create a body, set its
 * fields or push it, run a number of fixed steps and compare the result with a value worked out by
 * hand. Gravity is switched off where it would blur the quantity being measured. The steps usually
 * go straight to the world; one test drives them through the engine's frames instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace sf::test {
namespace {

// Makes a body without a collider, so nothing can touch it and its motion comes from velocity and
// forces alone. The object is placed before the body is added.
Rigidbody* Body(Scene& scene, Vector3 position) {
    GameObject* o = scene.CreateGameObject("body");
    o->transform().SetPosition(position);
    return o->AddComponent<Rigidbody>();
}

// With 50 steps of 0.02 the fall is 9.81 * 0.0004 * 1275 = 5.003, ending at y = 94.997. Moving
// before updating the velocity would give 4.807, and the exact parabola 4.905, both far outside
// the tolerance.
TEST_F(PhysicsTest, FreeFallFollowsSemiImplicitEuler) {
    Rigidbody* body = Body(scene(), {0, 100, 0});
    const int n = 50;
    Steps(n);
    // v_k = -g k dt, y_n = y_0 - g dt^2 n (n + 1) / 2
    EXPECT_NEAR(body->position().y, 100 - 9.81f * kStep * kStep * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(body->velocity.y, -9.81f * kStep * n, 1e-4f);
}

TEST_F(PhysicsTest, TheEngineFixedStepDrivesTheWorld) {
    Rigidbody* body = Body(scene(), {0, 0, 0});
    body->useGravity = false;
    body->velocity = {1, 0, 0};
    engine->StepFrames(60, 1.f / 60);
    // The step count is read back from the engine's clock, as rounding in sixty frames of 1/60 may
    // leave the last step undone: 50 are expected and 49 accepted. At speed 1 the body's x equals
    // the fixed time that has passed.
    double fixedSteps = std::round(engine->clock().fixedTime / kStep);
    EXPECT_NEAR(body->position().x, fixedSteps * kStep, 1e-4f);
    EXPECT_GE(fixedSteps, 49);
}

// A body inside another one steps after it and so starts from where the outer one took it: a body
// at rest rides along with a moving parent body, beside bodies that step side by side.
TEST_F(PhysicsTest, ABodyInsideAMovingBodyRidesAlongWithIt) {
    Ground();
    Rigidbody* outer = Body(scene(), {0, 5, 0});
    outer->useGravity = false;
    outer->velocity = {0, 1, 0};
    GameObject* inside = scene().CreateGameObject("inside", &outer->transform());
    inside->AddComponent<SphereCollider>()->radius = 0.2f;
    Rigidbody* rider = inside->AddComponent<Rigidbody>();
    // Without gravity or a velocity of its own, the rider can rise only by being carried: 50 steps
    // at speed 1 take both from 5 to 6.
    rider->useGravity = false;
    for (int i = 0; i < 3; ++i) Sphere("beside", {3 + static_cast<float>(i), 2, 0})->gameObject().AddComponent<Rigidbody>();
    Steps(50);
    EXPECT_NEAR(outer->position().y, 6, 1e-3f);
    EXPECT_NEAR(rider->position().y, 6, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyIsLeftToCode) {
    Rigidbody* body = Body(scene(), {0, 5, 0});
    body->isKinematic = true;
    // A kinematic body ignores the push outright, so its velocity stays zero as well as its
    // position.
    body->AddForce({0, 10, 0}, ForceMode::Impulse);
    Steps(20);
    EXPECT_EQ(body->position(), (Vector3{0, 5, 0}));
    EXPECT_EQ(body->velocity, Vector3::zero());

    // Switched to dynamic with a launch velocity, as a projectile is fired.
    body->isKinematic = false;
    body->useGravity = false;
    body->velocity = {0, 0, 10};
    // Five steps of 0.02 at speed 10 cover a distance of 1.
    Steps(5);
    EXPECT_NEAR(body->position().z, 1, 1e-4f);
}

// An impulse is divided by mass (5 / 2 = 2.5), a velocity change is not, and a force is divided by
// mass and acts for one step (100 / 2 * 0.02 = 1).
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        float mass;
        Vector3 push;
        Vector3 expected;  // velocity after the push and one step without gravity
    };
    const Case cases[] = {
        {ForceMode::Impulse, 2, {0, 5, 1}, {0, 2.5f, 0.5f}},
        {ForceMode::VelocityChange, 2, {0, 5, 1}, {0, 5, 1}},
        {ForceMode::Force, 2, {0, 100, 0}, {0, 100 / 2 * kStep, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* body = Body(scene(), {0, 0, 0});
        body->useGravity = false;
        body->mass = c.mass;
        body->AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_TRUE(Vector3::Approximately(body->velocity, c.expected)) << body->velocity.y;
        // Takes this case's body out of the world before the next one steps.
        body->gameObject().SetActive(false);
    }
}

TEST_F(PhysicsTest, ZeroMassDoesNotPoisonTheBody) {
    Rigidbody* body = Body(scene(), {0, 0, 0});
    body->mass = 0;
    // Dividing even this tiny impulse by a mass of zero would give an infinite velocity, which the
    // next step would carry into the position.
    body->AddForce({0, 1e-9f, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_TRUE(std::isfinite(body->velocity.y));
    EXPECT_TRUE(std::isfinite(body->position().y));
}

TEST_F(PhysicsTest, RelativeTorqueSpinsAboutTheBodyAxisAndIsClamped) {
    Rigidbody* body = Body(scene(), {0, 0, 0});
    body->gameObject().AddComponent<SphereCollider>()->radius = 0.5f;  // I = 0.4 m r^2 = 0.1
    body->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // An impulse of 0.2 over the inertia of 0.1 gives 2 radians per second. The body is already
    // turned, so the spin must follow its own right axis and not the world's.
    body->AddRelativeTorque({0.2f, 0, 0}, ForceMode::Impulse);
    Vector3 axis = body->transform().right();
    EXPECT_TRUE(Vector3::Approximately(body->angularVelocity, axis * 2)) << body->angularVelocity.x;

    // Would add another 100 radians per second; only the length is checked, as the limit cuts the
    // speed.
    body->AddRelativeTorque({10, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body->angularVelocity.magnitude(), body->maxAngularVelocity, 1e-4f);

    // The spin turns the body about that axis: forward goes towards up or down, never sideways.
    body->angularVelocity = axis * 1;
    // Without drag the spin stays at 1 radian per second, so ten steps turn the body by 0.2
    // radians, about 11.5 degrees. Forward began along world x after the quarter turn.
    body->angularDrag = 0;
    Steps(10);
    EXPECT_NEAR(Vector3::Dot(body->transform().forward(), axis), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), body->transform().forward()), 0.2f * Mathf::Rad2Deg, 0.05f);
}

TEST_F(PhysicsTest, ARecycledBodyComesBackAtRest) {
    GameObject* prefab = scene().CreateTemplate("coin");
    prefab->AddComponent<Rigidbody>();
    Rigidbody* body = engine->pool().Spawn(*prefab)->GetComponent<Rigidbody>();
    body->AddForce({1, 5, 0}, ForceMode::Impulse);
    body->AddForce({0, 50, 0});
    engine->pool().Recycle(body->gameObject());
    Rigidbody* again = engine->pool().Spawn(*prefab)->GetComponent<Rigidbody>();
    // If the pool handed out another object, the checks below would say nothing about what a
    // recycled body keeps.
    ASSERT_EQ(again, body);
    EXPECT_EQ(again->velocity, Vector3::zero());
    again->useGravity = false;
    // The check above covers the velocity left from the first life; this step shows that no push
    // from then is still waiting to be applied. Gravity is off so that it adds nothing.
    Steps(1);
    EXPECT_EQ(again->velocity, Vector3::zero());
}

TEST_F(PhysicsTest, OneWorldPerEngine) {
    // The refused second world must also leave the first one in place as the current world.
    EXPECT_THROW(PhysicsWorld second(*engine), std::logic_error);
    EXPECT_EQ(PhysicsWorld::Current(), &*world);
    EXPECT_TRUE(Vector3::Approximately(Physics::gravity(), {0, -9.81f, 0}));
}

}  // namespace
}  // namespace sf::test
