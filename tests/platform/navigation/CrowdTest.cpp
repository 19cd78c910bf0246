#include <gtest/gtest.h>

#include <cmath>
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

// The closest any two of the walkers come, measured against the sum of their radii (1 = touching).
float ClosestRatio(const std::vector<Walker*>& walkers) {
    float worst = 1e9f;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        for (std::size_t j = i + 1; j < walkers.size(); ++j) {
            const float d = Vector3::Distance(walkers[i]->transform().position(), walkers[j]->transform().position());
            worst = std::min(worst, d / (walkers[i]->agent->radius + walkers[j]->agent->radius));
        }
    }
    return worst;
}

TEST_F(CrowdTest, BodiesConvergingOnOnePointCrowdRoundItWithoutOverlapping) {
    WaitForScan();
    std::vector<Walker*> walkers;
    for (int i = 0; i < 40; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 40;
        const float r = i % 2 == 0 ? 6.f : 7.f;
        walkers.push_back(AddWalker(scene(), {r * std::cos(angle), 0, r * std::sin(angle)}, {0, 0, 0},
                                    i % 3 == 0 ? 0.25f : 0.15f));
    }
    float worst = 1e9f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        if (i > 5) worst = std::min(worst, ClosestRatio(walkers));
    }
    EXPECT_GT(worst, 0.9f);
    // They packed round the point instead of stopping short.
    float nearest = 1e9f;
    for (Walker* w : walkers) nearest = std::min(nearest, Vector3::Distance(w->transform().position(), {0, 0, 0}));
    EXPECT_LT(nearest, 0.3f);
}

// A body the game holds in place (a soldier striking) is walked round, and pressed on, not into.
TEST_F(CrowdTest, WalkersGoRoundAndPressOnABodyTheGameHolds) {
    WaitForScan();
    GameObject* standing = scene().CreateGameObject("Striker");
    standing->transform().SetPosition({0, 0, 0});
    auto* body = standing->AddComponent<CrowdAgent>();
    body->radius = 0.25f;
    body->SetTarget({0, 0, 5}, 3, 3);  // it wants to go, but its movement is never applied
    Walker* passer = AddWalker(scene(), {0.05f, 0, -4}, {0, 0, 4});
    std::vector<Walker*> pressing;
    for (int i = 0; i < 6; ++i) {
        const float angle = 1.0471976f * static_cast<float>(i);
        pressing.push_back(AddWalker(scene(), {3 * std::cos(angle), 0, 3 * std::sin(angle) + 1}, {0, 0, 0}));
    }
    float closest = 1e9f;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        for (Walker* w : pressing) {
            closest = std::min(closest, Vector3::Distance(w->transform().position(), {0, 0, 0}) / 0.5f);
        }
        closest = std::min(closest, Vector3::Distance(passer->transform().position(), {0, 0, 0}) / 0.5f);
    }
    EXPECT_GT(closest, 0.95f);
    EXPECT_GT(passer->transform().position().z, 3.5f);
    EXPECT_EQ(standing->transform().position(), Vector3(0, 0, 0));
}

// A barrier put down while bodies walk over its ground: nobody is left inside it.
TEST_F(CrowdTest, ABoxAddedUnderWalkingBodiesPushesThemOut) {
    WaitForScan();
    std::vector<Walker*> walkers;
    for (int i = 0; i < 10; ++i) {
        const float x = -4.5f + static_cast<float>(i);
        walkers.push_back(AddWalker(scene(), {x, 0, -3}, {x, 0, 3}));
    }
    Frames(55);  // about halfway over
    AddBox({0, 0.5f, 0}, {12, 1, 1});
    service->UpdateGraphs({0, 0, 0}, {12, 0, 1});
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        for (Walker* w : walkers) {
            const Vector3 p = w->transform().position();
            ASSERT_FALSE(p.x > -6 && p.x < 6 && p.z > -0.5f && p.z < 0.5f) << "inside at frame " << i;
        }
    }
}

// A body the game holds in place is found inside its polygon frame after frame; when a barrier
// goes down over it, the new graph is asked again and the step leads it out.
TEST_F(CrowdTest, ABodyHeldInPlaceIsLedOutOfABarrierPutDownOverIt) {
    WaitForScan();
    GameObject* standing = scene().CreateGameObject("Striker");
    standing->transform().SetPosition({0.2f, 0, 0.1f});
    auto* body = standing->AddComponent<CrowdAgent>();
    body->SetTarget({0.2f, 0, 5}, 3, 3);  // it wants to go, but its movement is never applied
    Frames(30);
    AddBox({0, 0.5f, 0}, {4, 1, 1});
    service->UpdateGraphs({0, 0, 0}, {4, 0, 1});
    Frames(1);
    const Vector3 out = standing->transform().position() + body->CalculateMovementDelta(kFrame);
    EXPECT_TRUE(std::fabs(out.z) >= 0.5f || std::fabs(out.x) >= 2) << out.x << " " << out.z;
}

// A crowd crossing a field with a barrier, in a fresh engine, its avoidance on `threads` threads;
// returns where everyone ended.
std::vector<Vector3> CrossingRun(int threads = 1, int rows = 1) {
    Engine engine;
    Scene& scene = engine.activeScene();
    auto* service = scene.CreateGameObject("PathService")->AddComponent<PathService>();
    service->avoidanceThreads = threads;
    GameObject* box = scene.CreateGameObject("Box");
    box->transform().SetPosition({0, 0, 0});
    box->AddComponent<NavObstacle>()->size = {8, 1, 1};
    for (int n = 0; n < 20'000'000 && !service->canPlayGame; ++n) engine.Step(1.f / 60);
    std::vector<Walker*> walkers;
    for (int row = 0; row < rows; ++row) {
        const float z = 6 + 0.7f * static_cast<float>(row);
        for (int i = 0; i < 12; ++i) {
            const float x = -5.5f + static_cast<float>(i) + 0.1f * static_cast<float>(row % 2);
            walkers.push_back(AddWalker(scene, {x, 0, -z}, {-x, 0, z}));
            walkers.push_back(AddWalker(scene, {x, 0, z}, {-x, 0, -z}));
        }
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

// Enough bodies that four threads each get several pieces of the step.
TEST(CrowdDeterminism, OneAndFourThreadsEndBitIdentical) {
    const std::vector<Vector3> one = CrossingRun(1, 8);
    const std::vector<Vector3> four = CrossingRun(4, 8);
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i], four[i]) << "walker " << i;
    }
}

}  // namespace
}  // namespace sf::test
