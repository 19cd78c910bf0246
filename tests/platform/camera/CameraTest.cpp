/*
 * Checks the camera's conversions between world and screen, and how a brain component moves that
 * camera between virtual cameras. The first tests place a camera, project points or rays and
 * compare them with geometry worked out by hand. The brain tests switch virtual cameras on and
 * off, run frames and read the result from the real camera's transform and field of view. The
 * expected pixels depend on the global screen size, which the fixture sets to 1080 by 1920.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/Screen.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/EngineFixture.h"
#include "platform/math/Mathf.h"

namespace sf::test {
namespace {

class CameraTest : public EngineTest {
protected:
    CameraTest() { Screen::SetSize(1080, 1920); }
    // The screen size is global, so it is set again on the way out in case a test changed it.
    ~CameraTest() override { Screen::SetSize(1080, 1920); }

    Camera* NewCamera(Vector3 position, Vector3 euler) {
        GameObject* o = scene().CreateGameObject("camera");
        o->tag = "MainCamera";
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, RayThroughTheScreenCentrePointsAlongForward) {
    Camera* cam = NewCamera({1, 20, -5}, {55, 30, 0});
    // Half of 1080 by 1920 is the centre of the screen. The ray starts 0.3 in front of the camera,
    // not at the camera's own position.
    Ray ray = cam->ScreenPointToRay({540, 960, 0});
    EXPECT_TRUE(Vector3::Approximately(ray.direction, cam->transform().forward()));
    EXPECT_TRUE(
        Vector3::Approximately(ray.origin, cam->transform().position() + cam->transform().forward() * 0.3f));
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraTest, ScreenYGrowsUpwardsAndXToTheRight) {
    Camera* cam = NewCamera({0, 0, 0}, {0, 0, 0});
    Vector3 upRight = cam->WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(upRight.x, 540);
    EXPECT_GT(upRight.y, 960);
    // The z of a screen point is the depth along forward in world units, not a pixel value.
    EXPECT_FLOAT_EQ(upRight.z, 10);
    // The top edge of the view is the field of view's half angle above forward.
    float tanHalf = std::tan(30.0f * Mathf::Deg2Rad);
    // A half angle of 30 degrees means a default vertical field of view of 60. At depth 10 the top
    // edge lies at 10 * tan(30°), about 5.77, and maps to the full height of 1920.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10 * tanHalf, 10}).y, 1920, 0.05f);
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    Camera* cam = NewCamera({0, 18, -12}, {50, 0, 0});
    cam->fieldOfView = 45;
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{3, 0, 4}, Vector3{-4.5f, 1.2f, 9}, Vector3{2, 5, -2}}) {
        Vector3 screen = cam->WorldToScreenPoint(world);
        Ray ray = cam->ScreenPointToRay(screen);
        // The ray passes through the world point.
        Vector3 toPoint = world - ray.origin;
        // Projects the point onto the ray to find the ray's nearest point. The dot product is a
        // distance only because the direction has unit length.
        Vector3 closest = ray.GetPoint(Vector3::Dot(toPoint, ray.direction));
        EXPECT_LT(Vector3::Distance(closest, world), 1e-3f) << world.x << "," << world.y << "," << world.z;
        // This inverse works because the screen point still carries its depth in z; x and y alone
        // would fix only a ray.
        EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint(screen), world, 1e-3f));
    }
}

class BrainTest : public CameraTest {
protected:
    // Member initialisers run in order of declaration after the base is built, so the scene exists
    // for the camera, and the camera for the brain.
    Camera* cam = NewCamera({0, 0, 0}, {0, 0, 0});
    CameraBrain* brain = cam->gameObject().AddComponent<CameraBrain>();

    VirtualCamera* NewVirtual(Vector3 position, float yaw, float fov) {
        GameObject* o = scene().CreateGameObject("vcam");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles({0, yaw, 0});
        auto* v = o->AddComponent<VirtualCamera>();
        v->fieldOfView = fov;
        return v;
    }
};

TEST_F(BrainTest, BlendsEasedFromTheOldViewToTheNew) {
    VirtualCamera* a = NewVirtual({0, 10, 0}, 0, 40);
    VirtualCamera* b = NewVirtual({20, 10, 0}, 90, 60);
    // Leaves a as the only candidate, so the first frame's choice does not depend on how equal
    // priorities are settled.
    b->gameObject().SetActive(false);
    Frames(1);  // the first camera is cut to
    EXPECT_EQ(cam->transform().position(), Vector3(0, 10, 0));
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);

    brain->defaultBlend = 1;
    a->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    Frames(15);  // a quarter of the time: eased, so less than a quarter of the way
    EXPECT_TRUE(brain->IsBlending());
    // A blend of 1 s is 60 frames, so 15 frames are t = 0.25. The easing 3t² - 2t³ gives 0.1875 -
    // 0.03125 = 0.15625, which puts x at 3.125 of 20.
    EXPECT_NEAR(cam->transform().position().x, 20 * 0.15625f, 1e-2f);
    Frames(15);  // halfway in time is halfway in place, turn and lens
    EXPECT_NEAR(cam->transform().position().x, 10, 1e-2f);
    EXPECT_NEAR(cam->fieldOfView, 50, 1e-2f);
    EXPECT_LT(Quaternion::Angle(cam->transform().rotation(), Quaternion::Euler(0, 45, 0)), 0.1f);
    Frames(30);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    // Compared exactly: a finished blend must land on the new view itself, not merely close to it.
    EXPECT_EQ(cam->transform().position(), Vector3(20, 10, 0));
    EXPECT_EQ(cam->fieldOfView, 60);

    // Following the live camera once there.
    b->transform().SetPosition({25, 10, 0});
    Frames(1);
    EXPECT_EQ(cam->transform().position(), Vector3(25, 10, 0));
}

TEST_F(BrainTest, ZeroBlendCutsAndPriorityPicksTheCamera) {
    VirtualCamera* low = NewVirtual({0, 0, 0}, 0, 40);
    VirtualCamera* high = NewVirtual({5, 0, 0}, 0, 40);
    high->priority = 20;
    brain->defaultBlend = 0;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    // Disabling the component is enough to drop it from the choice, though its object stays
    // active. With a blend time of 0 the view jumps within the next frame.
    high->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(cam->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);

    Destroy(low->gameObject());
    Frames(1);
    // One camera is destroyed and the other disabled, so no candidate is left and the brain
    // reports null.
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

}  // namespace
}  // namespace sf::test
