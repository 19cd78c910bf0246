#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace sf::test {
namespace {

// A dynamic body with a collider, dropped or thrown onto the ground (top face at y = 0).
class ContactTest : public PhysicsTest {
public:
    Rigidbody* Ball(Vector3 position, float radius = 0.25f, float bounciness = 0) {
        SphereCollider* s = Sphere("ball", position, radius);
        s->bounciness = bounciness;
        return s->gameObject().AddComponent<Rigidbody>();
    }
    Rigidbody* Coin(Vector3 position) {
        BoxCollider* b = Box("coin", position, {0.4f, 0.06f, 0.4f});
        b->bounciness = 0.6f;
        return b->gameObject().AddComponent<Rigidbody>();
    }
    // A new engine and world with only the ground, for a test that plays one drop several ways.
    void FreshField() {
        world.reset();
        engine.reset();
        engine.emplace();
        world.emplace(*engine);
        Ground();
    }
    // Steps until the body's speed stays tiny for a second; returns false when it never settles.
    bool Settle(Rigidbody& body, int maxSteps = 1500) {
        int calm = 0;
        for (int i = 0; i < maxSteps && calm < 50; ++i) {
            Steps(1);
            calm =
                body.velocity.magnitude() < 0.02f && body.angularVelocity.magnitude() < 0.05f ? calm + 1 : 0;
        }
        return calm >= 50;
    }
};

TEST_F(ContactTest, DroppedBallBouncesThenRestsOnTheGround) {
    BoxCollider* ground = Ground();
    ground->bounciness = 0.6f;
    Rigidbody* ball = Ball({0, 3, 0}, 0.25f, 0.6f);

    float lowest = 10, highestAfterImpact = 0;
    bool hit = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        float y = ball->position().y;
        lowest = std::min(lowest, y);
        if (ball->velocity.y > 0) hit = true;
        if (hit) highestAfterImpact = std::max(highestAfterImpact, y);
    }
    EXPECT_TRUE(hit);
    EXPECT_GT(lowest, 0.25f - 0.03f);  // never sinks into the ground
    // Bounciness 0.6 returns about 0.36 of the drop height of 2.75.
    EXPECT_GT(highestAfterImpact, 0.25f + 0.6f);
    EXPECT_LT(highestAfterImpact, 0.25f + 1.5f);

    ASSERT_TRUE(Settle(*ball));
    EXPECT_NEAR(ball->position().y, 0.25f, 0.02f);
}

TEST_F(ContactTest, LaunchedSpinningCoinSettlesFlatOnTheGround) {
    Ground();
    Rigidbody* coin = Coin({0, 0.5f, 0});
    coin->AddForce({0.5f, 5, -0.4f}, ForceMode::Impulse);
    coin->AddRelativeTorque({12, 0, 14}, ForceMode::Impulse);
    ASSERT_TRUE(Settle(*coin));
    // Flat on its broad face, half its thickness above the ground.
    EXPECT_NEAR(coin->position().y, 0.03f, 0.01f);
    EXPECT_GT(std::abs(coin->transform().up().y), 0.99f);
}

TEST_F(ContactTest, FrictionStopsASlidingBox) {
    struct Case {
        float friction;
        bool stops;
    };
    for (Case c : {Case{0.6f, true}, Case{0, false}}) {
        SCOPED_TRACE(c.friction);
        BoxCollider* ground = Ground();
        ground->friction = c.friction;
        BoxCollider* box = Box("crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
        box->friction = c.friction;
        Rigidbody* body = box->gameObject().AddComponent<Rigidbody>();
        body->velocity = {2, 0, 0};
        Steps(100);
        EXPECT_EQ(body->velocity.magnitude() < 0.05f, c.stops) << body->velocity.x;
        EXPECT_NEAR(body->position().y, 0.25f, 0.02f);
        ground->gameObject().SetActive(false);
        box->gameObject().SetActive(false);
    }
}

TEST_F(ContactTest, WhatTheBodyPassesThrough) {
    struct Case {
        const char* label;
        void (*setUp)(ContactTest&, BoxCollider& ground);
        bool passes;
    };
    const Case cases[] = {
        {"static ground", [](ContactTest&, BoxCollider&) {}, false},
        {"kinematic ground is an obstacle",
         [](ContactTest&, BoxCollider& g) { g.gameObject().AddComponent<Rigidbody>()->isKinematic = true; },
         false},
        {"trigger ground", [](ContactTest&, BoxCollider& g) { g.isTrigger = true; }, true},
        {"dynamic bodies ignore each other",
         [](ContactTest&, BoxCollider& g) { g.gameObject().AddComponent<Rigidbody>()->useGravity = false; },
         true},
        {"ignored layer pair",
         [](ContactTest& t, BoxCollider& g) {
             g.gameObject().layer = 5;
             t.world->IgnoreLayerCollision(0, 5);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world->IgnoreLayerCollision(0, 5, false);
        BoxCollider* ground = Ground();
        c.setUp(*this, *ground);
        Rigidbody* ball = Ball({0, 1, 0});
        Steps(60);
        EXPECT_EQ(ball->position().y < 0, c.passes) << ball->position().y;
        ground->gameObject().SetActive(false);
        ball->gameObject().SetActive(false);
    }
}

TEST_F(ContactTest, BallRollsDownATiltedRampAndStopsAgainstAWall) {
    BoxCollider* ramp = Box("ramp", {0, 0, 0}, {6, 0.5f, 2});
    ramp->transform().SetRotation(Quaternion::Euler(0, 0, 20));
    // The top face leans towards the downhill side.
    float downhill = ramp->transform().up().x > 0 ? 1.f : -1.f;
    Ground();
    Box("wall", {6 * downhill, 1, 0}, {1, 2, 4});
    Rigidbody* ball = Ball({-1.5f * downhill, 2, 0}, 0.25f);
    Steps(400);
    float x = ball->position().x * downhill;  // distance travelled downhill from the centre
    EXPECT_GT(ball->position().y, 0.2f);
    EXPECT_GT(x, 3.f);
    EXPECT_LT(x, 5.5f - 0.25f + 0.02f);
}

// Moving bodies never touch each other, so a body among many statics must move the same to the
// bit whether it falls alone or beside others (several bodies make the step look only at the
// statics near each).
TEST_F(ContactTest, ABodyAmongManyStaticsMovesAsItWouldAlone) {
    auto fall = [this](int others) {
        FreshField();
        for (int i = 0; i < 80; ++i) {
            const float x = static_cast<float>(i % 10) * 0.9f - 4, z = static_cast<float>(i / 10) * 0.9f - 3;
            Box("post", {x, 0.3f, z}, {0.3f, 0.6f, 0.3f})->bounciness = 0.5f;
        }
        Rigidbody* coin = Coin({0.2f, 2, 0.1f});
        coin->velocity = {1.5f, 0, 1};
        coin->angularVelocity = {2, 1, 0};
        for (int i = 0; i < others; ++i) Ball({-3 + static_cast<float>(i), 2, 3});
        std::vector<Vector3> path;
        for (int step = 0; step < 150; ++step) {
            Steps(1);
            path.push_back(coin->position());
        }
        return path;
    };
    const std::vector<Vector3> alone = fall(0);
    EXPECT_EQ(fall(4), alone);
    EXPECT_NE(alone.back(), alone.front());
}

// Statics are found by the ground their bounds cover, not only by where their centres stand: a coin
// dropped on the end of a long bar, whose centre is metres away, lands on it among many statics.
TEST_F(ContactTest, AStaticReachingFromAFarCentreIsTouchedAmongMany) {
    auto fall = [this](int others) {
        FreshField();
        for (int i = 0; i < 80; ++i) Box("post", {static_cast<float>(i % 10) - 5, 0.3f, 12 + static_cast<float>(i / 10)});
        Box("bar", {3.2f, 0.2f, 0}, {7, 0.4f, 1.2f});
        Rigidbody* coin = Coin({0.6f, 1, 0});
        for (int i = 0; i < others; ++i) Ball({-8 + static_cast<float>(i), 2, 8});
        Steps(120);
        return coin->position();
    };
    const Vector3 alone = fall(0);
    EXPECT_NEAR(alone.y, 0.43f, 0.02f);  // on the bar, not the ground
    EXPECT_EQ(fall(4), alone);
}

}  // namespace
}  // namespace sf::test
