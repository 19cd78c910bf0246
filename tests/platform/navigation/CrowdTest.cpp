#include <gtest/gtest.h>

#include <memory>

#include "NavigationFixture.h"

namespace sf::test {
namespace {

class CrowdTest : public NavigationTest {};

TEST_F(CrowdTest, TwoBodiesHeadOnPassEachOtherWithoutOverlapping) {
    WaitForScan();
    Walker* a = AddWalker(scene(), {-4, 0, 0}, {4, 0, 0});
    Walker* b = AddWalker(scene(), {4, 0, 0}, {-4, 0, 0});
    float closest = 1e9f;
    for (int i = 0; i < 360; ++i) {
        Frames(1);
        closest = std::min(closest, Vector3::Distance(a->transform().position(), b->transform().position()));
    }
    EXPECT_GE(closest, 0.5f - 0.05f);
    EXPECT_GT(a->transform().position().x, 3.5f);
    EXPECT_LT(b->transform().position().x, -3.5f);
}

TEST_F(CrowdTest, BodiesNeverWalkThroughAnObstacle) {
    AddBox({0, 0, 0}, {6, 1, 1});
    WaitForScan();
    // Pushing straight at the box: the body slides along it but stays out of it.
    Walker* w = AddWalker(scene(), {0.3f, 0, -3}, {0.3f, 0, 3});
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const Vector3 p = w->transform().position();
        ASSERT_FALSE(p.x > -3 && p.x < 3 && p.z > -0.5f && p.z < 0.5f) << "inside at frame " << i;
    }
}

TEST_F(CrowdTest, StayingTargetKeepsTheBodyAndAMovedBodyGoesOnFromItsNewPlace) {
    WaitForScan();
    Walker* w = AddWalker(scene(), {2, 0, 2}, {2, 0, 2});
    Frames(30);
    EXPECT_TRUE(Vector3::Approximately(w->transform().position(), {2, 0, 2}, 1e-3f));

    w->goal = {2, 0, 8};
    Frames(10);
    w->transform().SetPosition({-5, 0, -5});  // the game places it elsewhere
    w->goal = {-5, 0, -2};
    const float frameStep = w->speed * kFrame;
    for (int i = 0; i < 5; ++i) {
        const Vector3 before = w->transform().position();
        Frames(1);
        EXPECT_LE(Vector3::Distance(before, w->transform().position()), frameStep * 1.01f);
    }
    EXPECT_NEAR(w->transform().position().x, -5, 0.05f);
}

TEST_F(CrowdTest, DeltaIsForThisFrameOnly) {
    WaitForScan();
    Walker* w = AddWalker(scene(), {0, 0, 0}, {0, 0, 10});
    Frames(20);
    CrowdAgent* agent = w->agent;
    EXPECT_GT(agent->CalculateMovementDelta(kFrame).magnitude(), 0);
    EXPECT_EQ(agent->CalculateMovementDelta(0), Vector3::zero());
    w->gameObject().SetActive(false);
    EXPECT_FALSE(agent->inCrowd());
    Frames(1);
    EXPECT_EQ(agent->CalculateMovementDelta(kFrame), Vector3::zero());
}

TEST(CrowdAgentPlane, ConvertsBetweenWorldAndPlane) {
    struct Case {
        MovementPlane plane;
        Vector3 world;
        Vector2 flat;
        float elevation;
    };
    const Case cases[] = {
        {MovementPlane::XZ, {1, 2, 3}, {1, 3}, 2},
        {MovementPlane::XY, {1, 2, 3}, {1, 2}, 3},
    };
    for (const Case& c : cases) {
        CrowdAgent agent;
        agent.movementPlane = c.plane;
        EXPECT_EQ(agent.To2D(c.world), c.flat);
        EXPECT_EQ(agent.To3D(c.flat, c.elevation), c.world);
    }
}

// A crowd crossing a field with a barrier, in a fresh engine; returns where everyone ended.
std::vector<Vector3> CrossingRun() {
    Engine engine;
    Scene& scene = engine.activeScene();
    auto* service = scene.CreateGameObject("PathService")->AddComponent<PathService>();
    GameObject* box = scene.CreateGameObject("Box");
    box->transform().SetPosition({0, 0, 0});
    box->AddComponent<NavObstacle>()->size = {8, 1, 1};
    for (int n = 0; n < 20'000'000 && !service->canPlayGame; ++n) engine.Step(1.f / 60);
    std::vector<Walker*> walkers;
    for (int i = 0; i < 12; ++i) {
        const float x = -5.5f + static_cast<float>(i);
        walkers.push_back(AddWalker(scene, {x, 0, -6}, {-x, 0, 6}));
        walkers.push_back(AddWalker(scene, {x, 0, 6}, {-x, 0, -6}));
    }
    engine.StepFrames(300, 1.f / 60);
    std::vector<Vector3> end;
    for (Walker* w : walkers) end.push_back(w->transform().position());
    return end;
}

TEST(CrowdDeterminism, IdenticalRunsEndIdentically) {
    const std::vector<Vector3> first = CrossingRun();
    const std::vector<Vector3> second = CrossingRun();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "walker " << i;
    }
    // And the crowd did move.
    EXPECT_GT(Vector3::Distance(first[0], {-5.5f, 0, -6}), 1);
}

}  // namespace
}  // namespace sf::test
