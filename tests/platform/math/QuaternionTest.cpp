/*
 * Checks rotations as the engine uses them: building them from Euler angles, axes and directions,
 * blending them, undoing and combining them, and normalising to exact bits. Most tests turn a
 * known vector and look where it lands, because a quaternion and its negation are the same
 * rotation and raw components would mislead. Degenerate input, such as zero vectors or opposite
 * directions, must still give a usable rotation. The bit-exact test at the end is the exception
 * and compares components one by one.
 */
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace sf {
namespace {

// The tolerance is per call because Euler angles read back from a quaternion are less exact than
// turned vectors.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_TRUE(Vector3::Approximately(actual, expected, tolerance))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

TEST(QuaternionTest, EulerFollowsTheEngineConvention) {
    struct Case {
        Vector3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        // Order: z, then x, then y.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

// Angles come back from 0 up to 360, so -30 reads as 330 and 370 as 10. The pitches stay within 90
// degrees of level, where the same three angles can be expected back.
TEST(QuaternionTest, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{30, 45, 60}, {30, 45, 60}},     {{-30, 10, 0}, {330, 10, 0}},
        {{10, 370, -20}, {10, 10, 340}}, {{80, 200, 300}, {80, 200, 300}}, {{0, 180, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-2f);
    }
}

// At a pitch of 90 yaw and roll turn about the same line, and past it a second set of angles fits
// as well: {100, 0, 0} equals {80, 180, 180}. So the test compares the rotations, not the numbers.
TEST(QuaternionTest, EulerAnglesDescribeTheSameRotationEvenAtTheLimits) {
    const Vector3 inputs[] = {{90, 30, 0}, {-90, 0, 45}, {100, 0, 0}, {135, -60, 200}, {89.9f, 10, 10}};
    for (Vector3 in : inputs) {
        Vector3 out = Quaternion::Euler(in).eulerAngles();
        for (float angle : {out.x, out.y, out.z}) {
            EXPECT_GE(angle, 0);
            EXPECT_LT(angle, 360);
        }
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(out), Quaternion::Euler(in)), 0.05f) << in.x;
    }
}

TEST(QuaternionTest, LookRotationFacesTheDirection) {
    // The last two point straight up and down, parallel to the usual up vector, where the sideways
    // axis cannot come from a plain cross product.
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, 1, 0}, {0, -2, 0}};
    for (Vector3 d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
        // Level headings keep the model upright.
        if (d.y == 0) {
            ExpectNear(q * Vector3::up(), Vector3::up());
        }
    }
    ExpectNear(Quaternion::LookRotation(Vector3::forward(), Vector3::right()) * Vector3::up(),
               Vector3::right());
    // A zero vector has no direction to face, so the result is no turn at all.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

// Opposite vectors have a zero cross product and no single axis between them; any perpendicular
// one will do, so only the landing place is checked. The inputs differ in length, which must not
// matter.
TEST(QuaternionTest, FromToRotationIncludingOpposites) {
    const Vector3 pairs[][2] = {
        {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-2, 0, 5}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-4, 0, 0}}};
    for (const auto& p : pairs) {
        ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, SlerpTakesTheShortWayAndClamps) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 50, 0));
    // Factors outside 0 to 1 stop at the ends instead of turning further.
    EXPECT_EQ(Quaternion::Slerp(a, b, 2), b);
    EXPECT_EQ(Quaternion::Slerp(a, b, -1), a);
    // 10 to 350 degrees is 20 degrees through 0, whichever sign the second quaternion carries.
    Quaternion c = Quaternion::Euler(0, 350, 0);
    Quaternion negated(-c.x, -c.y, -c.z, -c.w);
    EXPECT_EQ(Quaternion::Slerp(a, c, 0.5f), Quaternion::identity());
    EXPECT_EQ(Quaternion::Slerp(a, negated, 0.5f), Quaternion::identity());
    // The plain blend has to pick the near sign too, or it would go the long way round.
    EXPECT_EQ(Quaternion::Lerp(a, negated, 0.5f), Quaternion::identity());
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(25, -70, 110);
    Vector3 v(1, 2, 3);
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
    // Composition applies the right-hand factor first.
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // Pitch acts first and sends forward down, which the yaw leaves alone. Swapped, the yaw sends
    // it right, which the pitch leaves alone.
    ExpectNear((yaw * pitch) * Vector3::forward(), Vector3::down());
    ExpectNear((pitch * yaw) * Vector3::forward(), Vector3::right());
}

TEST(QuaternionTest, AngleAndRotateTowards) {
    Quaternion from = Quaternion::identity();
    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, to), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(to, to), 0, 1e-3f);
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0));
    // A step of 200 exceeds the 90 degrees between them and stops at the target.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 200), to);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
}

TEST(QuaternionTest, EqualityMeansSameRotation) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    // Equality ignores the sign, but one degree of roll must still tell two rotations apart.
    EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
}

// Turns feed every soldier's facing: normalising must keep the bits of the plain formula in doubles,
// over ordinary, tiny, huge, zero and signed-zero quaternions.
TEST(QuaternionTest, NormalizedGivesTheBitsOfThePlainFormula) {
    // The squares are summed in doubles because 3e38 squared would overflow a float. A length
    // below 1e-12 has no usable direction and gives the identity, which covers both the zero
    // quaternion and 1e-30.
    auto plain = [](Quaternion q) {
        const double length = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                                        static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w);
        if (length < 1e-12) return Quaternion::identity();
        return Quaternion(static_cast<float>(q.x / length), static_cast<float>(q.y / length),
                          static_cast<float>(q.z / length), static_cast<float>(q.w / length));
    };
    // The quaternion's own == accepts a negated value as equal, so it could not prove that the
    // bits match.
    auto bits = [](Quaternion q) {
        return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                            std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> part(-2, 2);
    std::vector<Quaternion> cases = {{0, 0, 0, 0}, {-0.f, 0, -0.f, 1}, {1e-30f, 0, 0, 0}, {3e38f, 3e38f, 0, 1},
                                     {0, -0.f, 0.6f, -0.8f}};
    // The seed is fixed, so a failing case comes back on the next run. Parts between -2 and 2 give
    // lengths both under and over 1.
    for (int i = 0; i < 500; ++i) cases.push_back({part(rng), part(rng), part(rng), part(rng)});
    for (const Quaternion& q : cases) EXPECT_EQ(bits(q.normalized()), bits(plain(q))) << q.x << " " << q.w;
}

}  // namespace
}  // namespace sf
