/*
 * Checks the vector maths on plain values, with a quaternion brought in only to turn a launch
 * velocity. Results that go through trigonometry or a square root are compared within a tolerance.
 * Exact equality is kept mostly for cases that must return an input or zero untouched, such as a
 * clamped step or a zero normal. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace sf {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_TRUE(Vector3::Approximately(actual, expected, tolerance))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

TEST(VectorTest, ZeroAndTinyVectorsNormaliseToZero) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    // A length of 1e-7 counts as zero, so the result is exactly zero and not a unit vector along
    // x.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    Vector3 v(3, 0, 4);
    v.Normalize();
    ExpectNear(v, {0.6f, 0, 0.8f});
}

TEST(VectorTest, MoveTowardsStopsAtTarget) {
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3});
    // The step of 30 exceeds the distance of 10, so the target itself must come back, with no
    // overshoot or rounding.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 30), Vector3(0, 0, 10));
    EXPECT_EQ(Vector3::MoveTowards({1, 2, 3}, {1, 2, 3}, 1), Vector3(1, 2, 3));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {4, 0}, 10), Vector2(4, 0));
}

TEST(VectorTest, AnglesFollowTheLeftHandedConvention) {
    struct Case {
        Vector3 from, to;
        float signedAngle;
    };
    // Positive angles turn forward towards right when the axis is up; swapping the turn to the
    // left flips only the sign.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 90},  {Vector3::forward(), Vector3::left(), -90},
        {Vector3::right(), Vector3::back(), 90},     {Vector3::forward(), {1, 0, 1}, 45},
        {Vector3::forward(), Vector3::forward(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, Vector3::up()), c.signedAngle, 1e-3f);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-3f);
    }
    // Opposite vectors have a zero cross product, which leaves the sign of the turn undefined, so
    // only the unsigned angle is checked.
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::back()), 180, 1e-3f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::forward()), 0);
    // Nearly parallel vectors whose cosine rounds past 1.
    EXPECT_FALSE(std::isnan(Vector3::Angle({1, 1e-4f, 0}, {1, 1e-4f, 0})));
}

// A projectile's launch: its local velocity turned about up by the signed heading must point at the aim.
TEST(VectorTest, SignedHeadingTurnsALocalLaunchOntoTheAim) {
    const Vector3 aims[] = {{0, 0, 10}, {10, 0, 0}, {-5, 0, -5}, {-3, 0, 8}, {2, 0, -9}};
    for (Vector3 aim : aims) {
        float heading = Vector3::SignedAngle(Vector3::forward(), aim, Vector3::up());
        // For the aim {10, 0, 0} the heading is 90, which turns (0, 3, 4) into (4, 3, 0): the
        // climb stays and the forward part points along x.
        Vector3 launch = Quaternion::AngleAxis(heading, Vector3::up()) * Vector3(0, 3, 4);
        ExpectNear(Vector3(launch.x, 0, launch.z).normalized(), aim.normalized());
        EXPECT_NEAR(launch.y, 3, 1e-4f);
    }
}

TEST(VectorTest, ProjectionsHandleZeroNormal) {
    // The normal need not be unit length: the dot product 8 over the squared length 4 scales (0,
    // 2, 0) by 2.
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up()), {3, 0, 5});
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::zero()), Vector3(3, 4, 5));
    ExpectNear(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2});
    EXPECT_EQ(Vector3::ClampMagnitude({0, 0, 1}, 2), Vector3(0, 0, 1));
}

TEST(VectorTest, RotateTowardsTurnsAndStretchesByAtMostTheLimits) {
    // The target is 90 degrees away and 3 long; the limits allow 45 degrees and 1 of length,
    // giving the diagonal at length 2.
    Vector3 turned = Vector3::RotateTowards(Vector3::forward(), Vector3::right() * 3, Mathf::PI / 4, 1);
    ExpectNear(turned, Vector3(1, 0, 1).normalized() * 2);
    ExpectNear(Vector3::RotateTowards(Vector3::forward(), Vector3::right(), 10, 10), Vector3::right());
    // Exactly opposite still makes progress and stays finite.
    Vector3 away = Vector3::RotateTowards(Vector3::forward(), Vector3::back(), Mathf::PI / 2, 0);
    EXPECT_NEAR(away.magnitude(), 1, 1e-4f);
    // Many axes could carry a half turn, so the test fixes the angle covered but not the direction
    // taken.
    EXPECT_NEAR(Vector3::Angle(away, Vector3::forward()), 90, 1e-2f);
}

TEST(VectorTest, LerpClampsAndSlerpKeepsLength) {
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2), Vector3(20, 0, 0));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 0}, -1), Vector2(0, 0));
    // A straight blend would cut the corner to (1, 0, 1), about 1.41 long; the arc keeps length 2.
    ExpectNear(Vector3::Slerp(Vector3::forward() * 2, Vector3::right() * 2, 0.5f),
               Vector3(1, 0, 1).normalized() * 2);
}

}  // namespace
}  // namespace sf
