/*
 * Checks the physics queries, raycasts and sphere overlaps, against boxes and spheres at known
 * places. Each test builds a few colliders and queries at once, mostly without stepping the world,
 * so a change to a layer, parent, scale or active state must show in the very next query. Expected
 * distances, points and normals are worked out from the shapes' sizes. Beyond geometry, the tests
 * fix which colliders count at all, by mask, layer, enabled state and template, and which body a
 * collider reports as its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Separate layers for the two boxes in line, so a mask can take away the nearer one and let the
// ray reach the farther.
constexpr int kNear = 3, kFar = 4;

// Two unit boxes ahead on +z (faces at z = 4.5 and 9.5) and a sphere beside them.
class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Only the colliders are built here; the engine and world already exist as members of the
        // fixture.
        Box("near", {0, 0, 5}, {1, 1, 1}, kNear);
        Box("far", {0, 0, 10}, {1, 1, 1}, kFar);
        Sphere("ball", {5, 0, 0}, 1, kFar);
    }
};

struct RayCase {
    const char* label;
    Vector3 origin, direction;
    float maxDistance;
    int mask;
    // Name of the object that must be hit. When it is nullptr, the distance is not looked at.
    const char* expected;  // nullptr: no hit
    float distance;
};

// Distances are in world units whatever the length of the direction: (0, 0, 7) still gives 4.5. A
// reach that ends exactly on a face counts as a hit, while a zero direction, a negative reach or a
// NaN origin gives a miss. A ray starting inside a box passes out of it unnoticed, so from z = 5
// the first hit is the far box at 9.5, a distance of 4.5.
TEST_F(RaycastTest, HitsNearestAllowedColliderWithinReach) {
    const RayCase cases[] = {
        {"nearest of two", {0, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers, "near", 4.5f},
        {"direction need not be unit",
         {0, 0, 0},
         {0, 0, 7},
         Mathf::Infinity,
         Physics::AllLayers,
         "near",
         4.5f},
        {"mask skips the near one",
         {0, 0, 0},
         {0, 0, 1},
         Mathf::Infinity,
         LayerMask::GetMask({kFar}),
         "far",
         9.5f},
        {"mask with nothing on it",
         {0, 0, 0},
         {0, 0, 1},
         Mathf::Infinity,
         LayerMask::GetMask({7}),
         nullptr,
         0},
        {"too short", {0, 0, 0}, {0, 0, 1}, 4.4f, Physics::AllLayers, nullptr, 0},
        {"reach ends on the face", {0, 0, 0}, {0, 0, 1}, 4.5f, Physics::AllLayers, "near", 4.5f},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, Mathf::Infinity, Physics::AllLayers, nullptr, 0},
        {"passing beside", {0.6f, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers, nullptr, 0},
        {"starting inside skips that box",
         {0, 0, 5},
         {0, 0, 1},
         Mathf::Infinity,
         Physics::AllLayers,
         "far",
         4.5f},
        {"sphere", {0, 0, 0}, {1, 0, 0}, Mathf::Infinity, Physics::AllLayers, "ball", 4},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, Mathf::Infinity, Physics::AllLayers, nullptr, 0},
        {"negative reach", {0, 0, 0}, {0, 0, 1}, -1, Physics::AllLayers, nullptr, 0},
        {"NaN origin", {NAN, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
        // Stops the test on a wrong answer, because the hit is read below only when a collider was
        // expected and found.
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // Normalised here as well, since the distance runs along the unit direction.
        EXPECT_TRUE(Vector3::Approximately(hit.point, c.origin + c.direction.normalized() * c.distance));
    }
}

TEST_F(RaycastTest, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    // Its face at z = 1.5 is in front of the near box, so a query that sees this layer must report
    // it first.
    Box("hidden", {0, 0, 2}, {1, 1, 1}, Physics::IgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "near");
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Mathf::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "hidden");
}

TEST_F(PhysicsTest, RaycastFollowsRotationAndScaleOfBoxes) {
    // Stretched along its own x, then turned a quarter about y: the long side now lies along z.
    BoxCollider* box = Box("beam", {0, 0, 0});
    // Half the stretched length is 2, so after the turn the ray along z meets the end of the beam
    // at z = -2 and not its side at -0.5.
    box->transform().localScale = {4, 1, 1};
    box->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, -2, 1e-4f);
    EXPECT_TRUE(Vector3::Approximately(hit.normal, {0, 0, -1}));

    // Turned 45 degrees: the face met is diagonal and the point lies on it.
    box->transform().localScale = {1, 1, 1};
    box->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    // The ray runs at z = 0.2 to miss the edge pointing at it, which lies at z = 0. It meets one
    // face near x = -0.507.
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0.2f}, {1, 0, 0}, hit));
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(std::fabs(hit.normal.z), std::sqrt(0.5f), 1e-4f);
    // The normal looks back against the ray; the absolute values above would accept the opposite
    // face too.
    EXPECT_LT(hit.normal.x, 0);
    // The face is half a unit from the centre, so any point on it has a dot product of 0.5 with
    // the normal.
    EXPECT_NEAR(Vector3::Dot(hit.point, hit.normal), 0.5f, 1e-4f);

    // The box's centre is local: it moves with the scale and the turn.
    box->transform().SetRotation(Quaternion::identity());
    box->transform().localScale = {2, 2, 2};
    // Scaling by 2 lifts the centre from 1 to 2 and makes the half height 1, which puts the top at
    // y = 3. A centre left unscaled would give 2.
    box->center = {0, 1, 0};
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-4f);
}

TEST_F(PhysicsTest, SphereHitPointAndNormalUseTheScaledRadius) {
    SphereCollider* ball = Sphere("ball", {0, 0, 5}, 1);
    ball->transform().localScale = {1, 2, 1};  // largest axis scales the radius
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The radius becomes 2 although only y is stretched, so the sphere, centred at z = 5, is first
    // met at z = 3.
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
    EXPECT_TRUE(Vector3::Approximately(hit.normal, {0, 0, -1}));

    // A glancing ray: the normal points from the centre through the hit point.
    ASSERT_TRUE(Physics::Raycast({1, 0, 0}, {0, 0, 1}, hit));
    // Dividing by the scaled radius of 2 makes the offset a unit vector. At x = 1 the hit is near
    // z = 3.27 and the normal near (0.5, 0, -0.87).
    EXPECT_TRUE(Vector3::Approximately(hit.normal, (hit.point - Vector3{0, 0, 5}) / 2));
    EXPECT_NEAR((hit.point - Vector3{0, 0, 5}).magnitude(), 2, 1e-4f);
}

TEST_F(PhysicsTest, HitReportsBodyTransformAndTriggersAreHit) {
    GameObject* root = scene().CreateGameObject("squad");
    root->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* pick = scene().CreateGameObject("pick", &root->transform());
    pick->transform().localPosition = {0, 0, 3};
    // A trigger lets bodies pass but still stops a ray.
    pick->AddComponent<BoxCollider>()->isTrigger = true;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), pick);
    // The hit names two objects: its collider is the child that was struck, its transform belongs
    // to the body above it.
    EXPECT_EQ(hit.transform, &root->transform());
    EXPECT_EQ(hit.collider->transform().parent(), &root->transform());
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingCollidersOnTheMask) {
    Box("edge", {1.5f, 0, 0}, {1, 1, 1}, 1);       // nearest face at x = 1: just touched
    // The nearest point is 0.7 * sqrt(2) = 0.99 from the origin, although the box's centre is
    // about 1.7 away. A test by centres would miss it.
    Box("corner", {1.2f, 1.2f, 0}, {1, 1, 1}, 1);  // corner at (0.7, 0.7): about 0.99 away
    Box("away", {3, 0, 0}, {1, 1, 1}, 1);
    // Reaches in to 1.8 - 0.8 = 1, so it just touches the query sphere, as the edge box does.
    Sphere("ball", {0, 0, 1.8f}, 0.8f, 1);
    Sphere("otherLayer", {0, 0, 0}, 0.5f, 2);

    // Names make a failure readable, and the unordered match below leaves the order of the results
    // open.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->gameObject().name);
        return n;
    };
    EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 1, LayerMask::GetMask({1}))),
                UnorderedElementsAre("edge", "corner", "ball"));
    EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 1, LayerMask::GetMask({2}))),
                ElementsAre("otherLayer"));
    // At half the radius nothing on layer 1 is close enough, and a negative radius finds nothing
    // even with every layer allowed.
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 0.5f, LayerMask::GetMask({1})), IsEmpty());
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, -1, Physics::AllLayers), IsEmpty());
}

// Queries walk colliders filed by layer; an object moved to another layer after its collider was
// enabled must be found on the new layer only, in the very next query.
TEST_F(PhysicsTest, ALayerChangedAfterEnableTakesEffectAtOnce) {
    GameObject& mover = Box("mover", {0, 0, 5}, {1, 1, 1}, 1)->gameObject();
    Box("behind", {0, 0, 8}, {1, 1, 1}, 2);
    RaycastHit hit;
    // Written straight to the field, with no call that could tell the physics world about it.
    mover.layer = 2;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, LayerMask::GetMask({2})));
    EXPECT_EQ(hit.collider->gameObject().name, "mover");
    // The old layer must be empty now; a stale entry would still give a hit here.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, LayerMask::GetMask({1})));
    mover.layer = 40;  // out of range: matches nothing
    // The mover is still nearer at z = 4.5, so reaching the box behind shows that even the mask of
    // all layers passes over it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "behind");
}

TEST_F(PhysicsTest, OnlyActiveEnabledCollidersAreFound) {
    struct Case {
        const char* label;
        // Plain function pointers, so the lambdas cannot capture anything; the test and the box
        // are handed in instead.
        void (*hide)(PhysicsTest&, BoxCollider&);
        void (*show)(PhysicsTest&, BoxCollider&);
    };
    const Case cases[] = {
        {"collider disabled", [](PhysicsTest&, BoxCollider& b) { b.SetEnabled(false); },
         [](PhysicsTest&, BoxCollider& b) { b.SetEnabled(true); }},
        {"object inactive", [](PhysicsTest&, BoxCollider& b) { b.gameObject().SetActive(false); },
         [](PhysicsTest&, BoxCollider& b) { b.gameObject().SetActive(true); }},
        {"parent inactive",
         [](PhysicsTest& t, BoxCollider& b) {
             GameObject* parent = t.scene().CreateGameObject("parent");
             b.transform().SetParent(&parent->transform());
             // The box's own object stays active here, so the query has to respect the state of
             // its parents.
             parent->SetActive(false);
         },
         [](PhysicsTest&, BoxCollider& b) { b.transform().parent()->gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BoxCollider* box = Box("box", {0, 0, 5});
        RaycastHit hit;
        c.hide(*this, *box);
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_THAT(Physics::OverlapSphere({0, 0, 5}, 1), IsEmpty());
        // Showing the box again proves that hiding only set it aside, and that the miss above was
        // not due to a badly aimed ray.
        c.show(*this, *box);
        EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        engine->Destroy(box->gameObject());
        // The step carries out the destruction. Without it this box, visible again, would be hit
        // in the next case while that case's own box is hidden.
        engine->Step(1.f / 60);
    }
}

TEST_F(PhysicsTest, TemplatesAreNotFoundButTheirCopiesAre) {
    GameObject* prefab = scene().CreateTemplate("coin");
    prefab->AddComponent<SphereCollider>();
    RaycastHit hit;
    // The template's sphere lies in the ray's way at the origin, so this miss comes from its being
    // a template.
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    GameObject* copy = engine->Instantiate(*prefab);
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), copy);
}

// The body a collider belongs to is remembered between asks; it must still follow the hierarchy.
TEST_F(PhysicsTest, TheAttachedBodyFollowsNewComponentsAndParents) {
    SphereCollider* ball = Sphere("ball", {});
    // Asking while there is no body matters: the remembered answer is then "none", and the body
    // added later has to replace it.
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    GameObject* holder = scene().CreateGameObject("holder");
    ball->transform().SetParent(&holder->transform());
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    auto* held = holder->AddComponent<Rigidbody>();  // a parent gets a body
    EXPECT_EQ(ball->attachedRigidbody(), held);
    auto* own = ball->gameObject().AddComponent<Rigidbody>();  // its own comes first
    EXPECT_EQ(ball->attachedRigidbody(), own);

    SphereCollider* loose = Sphere("loose", {});
    GameObject* other = scene().CreateGameObject("other");
    auto* otherBody = other->AddComponent<Rigidbody>();
    // Again fills the remembered answer before the parent changes, so the next ask would expose a
    // stale one.
    EXPECT_EQ(loose->attachedRigidbody(), nullptr);
    loose->transform().SetParent(&other->transform());  // moved under a body
    EXPECT_EQ(loose->attachedRigidbody(), otherBody);
    loose->transform().SetParent(nullptr);
    EXPECT_EQ(loose->attachedRigidbody(), nullptr);
    GameObject* grand = scene().CreateGameObject("grand");
    auto* grandBody = grand->AddComponent<Rigidbody>();
    loose->transform().SetParent(&other->transform());
    other->transform().SetParent(&grand->transform());  // a parent moves, not the collider
    // The nearest body up the chain wins, so a body added above the parent changes nothing.
    EXPECT_EQ(loose->attachedRigidbody(), otherBody);
    Destroy(*other);  // the body goes with its object; the collider is re-parented first
    // Moved out before the step that completes the destruction, so the collider survives its
    // former parent and must now report the new parent's body.
    loose->transform().SetParent(&grand->transform());
    engine->Step(kStep);
    EXPECT_EQ(loose->attachedRigidbody(), grandBody);
}

}  // namespace
}  // namespace sf::test
