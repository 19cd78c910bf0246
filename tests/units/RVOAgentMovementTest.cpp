/*
 * Checks how a soldier follows a path: its speed near the end, its handling of late, failed and
 * empty search results, its hold on the ground and its turning. The first group sets paths by hand
 * and calls the mover directly, while the walking group waits for a navigation scan and lets real
 * searches supply the path. There a small driver component calls Move once a frame, because the
 * mover relies on its owner to do so.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/EngineFixture.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/NavigationFixture.h"
#include "platform/navigation/Path.h"
#include "platform/navigation/Seeker.h"
#include "platform/physics/Collider.h"
#include "units/RVOAgentMovement.h"

namespace sf::test {
namespace {

// Walks its agent once a frame, as the unit's Move does during a battle.
class Driver : public ComponentOf<Driver> {
public:
    // Must be set before the first frame, as Update uses it without a check. Walker does so right
    // after adding the component.
    RVOAgentMovement* movement = nullptr;

protected:
    void Update() override { movement->Move(); }
};

// The seeker and the crowd agent go on first, so the mover finds both on its object when it is
// added.
RVOAgentMovement* AddMover(Scene& scene, Vector3 at) {
    GameObject* o = scene.CreateGameObject("Soldier");
    o->transform().SetPosition(at);
    o->AddComponent<Seeker>();
    o->AddComponent<CrowdAgent>();
    return o->AddComponent<RVOAgentMovement>();
}

using RVOAgentMovementTest = EngineTest;

// Speed falls in proportion to the distance left once that is under slowdownDistance: 0.5 of 1 at
// full speed 10 gives 5. The distance is a straight line to the path's end, so the corner case
// uses sqrt(0.4² + 0.5²) = 0.64, not the 0.9 measured along the path.
TEST_F(RVOAgentMovementTest, SlowsDownOverTheLastStretchOfThePath) {
    struct Case {
        const char* name;
        std::vector<Vector3> path;
        Vector3 pos;
        float speed;
    } cases[] = {
        {"half a unit from the end", {{0, 0, 0}, {0, 0, 10}}, {0, 0, 9.5f}, 5},
        {"far from the end", {{0, 0, 0}, {0, 0, 10}}, {0, 0, 5}, 10},
        {"at the end", {{0, 0, 0}, {0, 0, 10}}, {0, 0, 10}, 0},
        {"round a corner", {{0, 0, 0}, {0, 0, 1}, {0.4f, 0, 1}}, {0, 0, 0.5f}, 10 * std::sqrt(0.41f)},
    };
    for (const Case& c : cases) {
        RVOAgentMovement* mover = AddMover(scene(), c.pos);
        mover->maxSpeed = 10;
        mover->slowdownDistance = 1;
        mover->vectorPath = c.path;
        const RVOAgentMovement::Steering steering = mover->SteerAlongPath(c.pos);
        EXPECT_NEAR(steering.desiredSpeed, c.speed, 1e-4f) << c.name;
        EXPECT_TRUE(Vector3::Approximately(steering.target, c.path.back(), 1e-4f)) << c.name;
    }
}

TEST_F(RVOAgentMovementTest, ALatePathSkipsTheWaypointsAlreadyPassed) {
    RVOAgentMovement* mover = AddMover(scene(), {3, 0, 0});
    Path& late = Path::Acquire();
    // The search began at x 0 but the soldier has since walked to x 3. Starting at the first
    // waypoint would send it back, so the index moves on to the one at x 4.
    late.startPoint = {0, 0, 0};
    late.vectorPath = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    mover->OnPathComplete(late);
    EXPECT_EQ(mover->wp, 4) << "the first waypoint not yet within reach";
    EXPECT_TRUE(mover->canSearchAgain);
    // The mover holds one claim on the path it follows and must release it when the next result
    // arrives, even a failed one.
    EXPECT_EQ(late.claimCount(), 1);

    Path& failed = Path::Acquire();
    failed.error = true;
    mover->OnPathComplete(failed);
    EXPECT_TRUE(mover->vectorPath.empty());
    EXPECT_EQ(mover->wp, 0);
    EXPECT_EQ(late.claimCount(), 0) << "the old path is handed back";

    Path& empty = Path::Acquire();
    mover->OnPathComplete(empty);  // no waypoints and no error: nothing to skip
    EXPECT_EQ(mover->wp, 0);
}

TEST_F(RVOAgentMovementTest, ARecycledWalkerKeepsNothingOfItsLastWalk) {
    RVOAgentMovement* mover = AddMover(scene(), {0, 0, 0});
    mover->canSearchAgain = false;  // a search in flight when the soldier died
    mover->vectorPath = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    mover->wp = 2;
    mover->gameObject().SetActive(false);  // the seeker drops the search without an answer
    // The flag is normally raised by OnPathComplete. With the search dropped no such call comes,
    // so disabling must raise it or the reused soldier could not search again.
    EXPECT_TRUE(mover->canSearchAgain);
    EXPECT_TRUE(mover->vectorPath.empty());
    EXPECT_EQ(mover->wp, 0);
}

TEST_F(RVOAgentMovementTest, KeepsToTheGroundWithinOneUnit) {
    constexpr int kGroundLayer = 8;
    struct Case {
        float groundTop;
        int layer;
        float y;
    } cases[] = {
        {0.3f, kGroundLayer, 0.3f},
        {-0.6f, kGroundLayer, -0.6f},
        {1.5f, kGroundLayer, 0},
        {-1.5f, kGroundLayer, 0},
        {0.3f, 0, 0},  // not ground
    };
    for (const Case& c : cases) {
        GameObject* ground = scene().CreateGameObject("Ground");
        ground->layer = c.layer;
        // The box is 10 high and centred on its position, so placing it 5 below puts its top at
        // groundTop.
        ground->transform().SetPosition({0, c.groundTop - 5, 0});
        ground->AddComponent<BoxCollider>()->size = {4, 10, 4};
        RVOAgentMovement* mover = AddMover(scene(), {0, 0, 0});
        // The mask holds one bit per layer, so the last case's box on layer 0 is ignored and the
        // height stays 0.
        mover->groundMask = 1 << kGroundLayer;
        mover->canMove = true;
        mover->Move();
        EXPECT_NEAR(mover->transform().position().y, c.y, 1e-5f) << "ground top " << c.groundTop;
        Destroy(*ground);
        Destroy(mover->gameObject());
        // Lets a frame pass after the destruction so that the old ground does not carry over into
        // the next case.
        Frames(1);
    }
}

class RVOAgentWalkTest : public NavigationTest {
protected:
    RVOAgentMovement* Walker(Vector3 from, float speed) {
        RVOAgentMovement* mover = AddMover(scene(), from);
        mover->maxSpeed = speed;
        mover->canMove = true;
        mover->gameObject().AddComponent<Driver>()->movement = mover;
        return mover;
    }
};

TEST_F(RVOAgentWalkTest, AFailedSearchLeavesTheSoldierStanding) {
    // Searches need the scanned graph, so this has to come before any target is set.
    WaitForScan();
    RVOAgentMovement* mover = Walker({0, 0, 0}, 3);
    mover->SetTarget({500, 0, 500});
    Frames(60);
    EXPECT_TRUE(mover->vectorPath.empty());
    EXPECT_TRUE(Vector3::Approximately(mover->transform().position(), {0, 0, 0}, 1e-3f));

    mover->SetTarget({0, 0, 5});
    Frames(60);
    // Full speed for 60 frames covers about 3 units; asking for 1.5 leaves room for the search and
    // for getting up to speed.
    EXPECT_GT(mover->transform().position().z, 1.5f) << "a reachable goal is walked to";
}

TEST_F(RVOAgentWalkTest, TurnsTowardItsMotionOnlyWhenItReallyMoves) {
    WaitForScan();
    struct Case {
        // Both walkers head along +x. At 0.005 the motion is too slight to count and the soldier
        // keeps facing +z, while at 3 it turns to +x.
        float speed;
        Vector3 forward;
    } cases[] = {{0.005f, {0, 0, 1}}, {3, {1, 0, 0}}};
    for (const Case& c : cases) {
        RVOAgentMovement* mover = Walker({0, 0, -5}, c.speed);
        mover->SetTarget({6, 0, -5});
        Frames(30);
        EXPECT_TRUE(Vector3::Approximately(mover->transform().forward(), c.forward, 1e-2f))
            << "speed " << c.speed;
        Destroy(mover->gameObject());
    }
}

}  // namespace
}  // namespace sf::test
