#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace sf::test {
namespace {

// A box keeps the shape it last worked out while nothing it reads has changed. Every change that
// moves, turns, sizes or reparents it (fields written directly included) must be seen by the next
// query, whichever level of its parent chain it is made at.
class MovedColliderTest : public PhysicsTest {
public:
    // grand > parent > box, a unit cube at the origin (top face at y = 0.5).
    void SetUp() override {
        grand = scene().CreateGameObject("grand");
        parent = scene().CreateGameObject("parent", &grand->transform());
        box = Box("box", {0, 0, 0});
        box->transform().SetParent(&parent->transform());
        raised = scene().CreateGameObject("raised");
        raised->transform().localPosition = {0, 4, 0};
    }
    // Height of the box's top face under x = z = 0.2, or -100 when the ray misses it.
    float Top() {
        RaycastHit hit;
        return Physics::Raycast({0.2f, 20, 0.2f}, Vector3::down(), hit) ? hit.point.y : -100.f;
    }

    GameObject* grand = nullptr;
    GameObject* parent = nullptr;
    GameObject* raised = nullptr;
    BoxCollider* box = nullptr;
};

TEST_F(MovedColliderTest, AChangeAnywhereUpTheChainIsSeenByTheNextQuery) {
    struct Case {
        const char* label;
        void (*change)(MovedColliderTest&);
        float top;
    };
    const Case cases[] = {
        {"nothing changed", [](MovedColliderTest&) {}, 0.5f},
        {"own local position", [](MovedColliderTest& t) { t.box->transform().localPosition.y = 2; }, 2.5f},
        {"own size", [](MovedColliderTest& t) { t.box->size.y = 3; }, 1.5f},
        {"own centre", [](MovedColliderTest& t) { t.box->center.y = 1; }, 1.5f},
        {"parent position", [](MovedColliderTest& t) { t.parent->transform().localPosition.y = 3; }, 3.5f},
        {"parent scale", [](MovedColliderTest& t) { t.parent->transform().localScale.y = 2; }, 1.f},
        {"parent turned",
         [](MovedColliderTest& t) {
             t.box->size = {1, 1, 3};
             t.Top();  // remembered before the turn
             t.parent->transform().localRotation = Quaternion::Euler(90, 0, 0);
         },
         1.5f},
        {"grandparent position", [](MovedColliderTest& t) { t.grand->transform().localPosition.y = 1; }, 1.5f},
        {"moved under another parent",
         [](MovedColliderTest& t) { t.box->transform().SetParent(&t.raised->transform(), false); }, 4.5f},
        {"taken out of its parents",
         [](MovedColliderTest& t) {
             t.parent->transform().localPosition.y = 2;
             t.Top();
             t.box->transform().SetParent(nullptr, false);
         },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        engine.emplace();
        world.emplace(*engine);
        SetUp();
        ASSERT_FLOAT_EQ(Top(), 0.5f);
        c.change(*this);
        EXPECT_FLOAT_EQ(Top(), c.top);
    }
}

// The step sees the same: a ball resting on the box drops with it when its parent is lowered.
TEST_F(MovedColliderTest, ABodyRestingOnAMovedStaticFollowsIt) {
    SphereCollider* ball = Sphere("ball", {0, 0.75f, 0}, 0.25f);
    Rigidbody* body = ball->gameObject().AddComponent<Rigidbody>();
    Steps(50);
    ASSERT_NEAR(body->position().y, 0.75f, 0.02f);
    parent->transform().localPosition.y = -1;
    Steps(100);
    EXPECT_NEAR(body->position().y, -0.25f, 0.02f);
}

}  // namespace
}  // namespace sf::test
