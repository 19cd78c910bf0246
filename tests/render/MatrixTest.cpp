/*
 * Checks the matrix class against the two pieces of code it has to agree with: the transform
 * hierarchy and the camera's own mapping to the screen. The same points go through both routes and
 * must come out equal within a tolerance. Orthographic mapping and the inverse of a matrix that
 * has none are checked against values known beforehand.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/math/Matrix4.h"

namespace sf {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Matrix4, TrsAndInverseAgreeWithTransformPoints) {
    Engine engine;
    GameObject* parent = engine.activeScene().CreateGameObject("parent");
    parent->transform().localPosition = {3, -1, 2};
    parent->transform().localRotation = Quaternion::Euler(10, 70, -20);
    parent->transform().localScale = {2, 2, 2};
    GameObject* child = engine.activeScene().CreateGameObject("child", &parent->transform());
    child->transform().localPosition = {0.5f, 1, -4};
    child->transform().localRotation = Quaternion::Euler(-35, 15, 80);
    child->transform().localScale = {1, 0.5f, 3};
    const Transform& t = child->transform();
    // The parent stands on the left because points are multiplied from the right: the child's
    // scale, rotation and position act first, then the parent's.
    Matrix4 world = Matrix4::TRS(parent->transform().localPosition, parent->transform().localRotation,
                                 parent->transform().localScale) *
                    Matrix4::TRS(t.localPosition, t.localRotation, t.localScale);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 2, -1}, Vector3{-3, 0.5f, 7}}) {
        ExpectNear(world.MultiplyPoint3x4(p), t.TransformPoint(p));
        ExpectNear(world.Inverse().MultiplyPoint3x4(t.TransformPoint(p)), p);
        // MultiplyVector leaves out the translation. Adding the image of the origin puts it back,
        // so the sum must equal the transformed point.
        ExpectNear(world.MultiplyVector(p) + world.MultiplyPoint3x4(Vector3::zero()), t.TransformPoint(p));
    }
    // Mirroring one axis gives -1 * 1 * 1 = -1; the negative sign marks a change of handedness.
    EXPECT_LT(Matrix4::Scale({-1, 1, 1}).Determinant3x3(), 0);
}

// What the camera maps to a pixel must be drawn at that pixel: view * projection * viewport of a
// world point lands where WorldToScreenPoint says.
TEST(Matrix4, ViewAndPerspectivePutPointsWhereTheCameraSays) {
    Engine engine;
    Screen::SetSize(540, 960);
    GameObject* object = engine.activeScene().CreateGameObject("camera");
    object->transform().localPosition = {4, 12, -9};
    object->transform().localRotation = Quaternion::Euler(50, -30, 5);
    Camera* camera = object->AddComponent<Camera>();
    camera->fieldOfView = 45;
    Matrix4 clip = Matrix4::Perspective(camera->fieldOfView, 540.f / 960.f, camera->nearClipPlane,
                                        camera->farClipPlane) *
                   Matrix4::View(object->transform().position(), object->transform().rotation());
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{3, 1, 2}, Vector3{-5, 0, 10}, Vector3{6, 2, -3}}) {
        Vector3 expected = camera->WorldToScreenPoint(world);
        // Guards the comparison: a point behind the eye would be divided by a negative w and come
        // out mirrored.
        ASSERT_GT(expected.z, camera->nearClipPlane);
        Vector3 ndc = clip.MultiplyPoint(world);
        // Clip coordinates run from -1 to 1, so x = 0 becomes pixel 270 and y = 1 becomes 960.
        // Depth is left out here because the two routes measure it differently.
        ExpectNear({(ndc.x + 1) * 0.5f * 540, (ndc.y + 1) * 0.5f * 960, 0}, {expected.x, expected.y, 0},
                   0.05f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    // Near and far planes map to the ends of the depth range.
    Vector3 forward = object->transform().forward();
    Vector3 eye = object->transform().position();
    EXPECT_NEAR(clip.MultiplyPoint(eye + forward * camera->nearClipPlane).z, -1, 1e-3f);
    EXPECT_NEAR(clip.MultiplyPoint(eye + forward * camera->farClipPlane).z, 1, 1e-3f);
}

TEST(Matrix4, OrthoMapsPixelsToClipSpace) {
    Matrix4 o = Matrix4::Ortho(0, 200, 0, 100, -1, 1);
    ExpectNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0});
    // The right edge maps to 2 * 200 / 200 - 1 = 1, and the middle, 100, to 0.
    ExpectNear(o.MultiplyPoint({200, 100, 0}), {1, 1, 0});
    ExpectNear(o.MultiplyPoint({100, 50, 0}), {0, 0, 0});
}

TEST(Matrix4, SingularInverseIsIdentity) {
    Matrix4 flat = Matrix4::Scale({1, 0, 1});
    Matrix4 inv = flat.Inverse();
    // A zero scale on y makes the determinant zero. The fallback must match the identity exactly,
    // hence no tolerance.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv.m[i], Matrix4::identity().m[i]);
}

}  // namespace
}  // namespace sf
