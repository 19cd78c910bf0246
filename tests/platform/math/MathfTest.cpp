/*
 * Pins down the scalar math helpers where a naive version goes wrong: ties in rounding, values too
 * big for an int, angles across the 0/360 seam, empty ranges and paused frames. The functions are
 * called directly, without an engine. SmoothDamp is the one here that carries state between calls,
 * in a velocity the caller owns.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sf {
namespace {

// A tie goes to the even neighbour: 1.5 and 2.5 both give 2, while 45.5 gives 46. The last case,
// 8388607.5, is the largest float that still has a fraction.
TEST(MathfTest, RoundsHalvesToEven) {
    struct Case {
        float value;
        int expected;
    };
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},        {-0.5f, 0},           {-1.5f, -2},
                          {-2.5f, -2}, {12.5f, 12}, {45.5f, 46},      {0.49f, 0},           {0.51f, 1},
                          {-2.6f, -3}, {7.0f, 7},   {1e7f, 10000000}, {8388607.5f, 8388608}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.expected)) << c.value;
    }
}

// In C++, casting a float that does not fit an int is undefined, so the limits must be applied
// before the cast. NaN becomes 0.
TEST(MathfTest, IntConversionsSaturateInsteadOfOverflowing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

// Results lie above -180 and up to 180, so half a turn counts as +180.
TEST(MathfTest, DeltaAngleTakesTheShortWay) {
    struct Case {
        float current, target, expected;
    };
    const Case cases[] = {{0, 350, -10}, {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
                          {0, 540, 180}, {0, -190, 170}, {720, 45, 45},  {-30, 30, 60}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
    }
    // The result is not wrapped: 350 plus half of the 20 degrees gives 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // A step longer than the way left returns the target as given, 10 and not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f);
}

TEST(MathfTest, RepeatAndPingPongWrap) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
    // The period is twice the length: 7 is 1 into the second round of 6.
    EXPECT_FLOAT_EQ(Mathf::PingPong(7, 3), 1);
    // No period: stays finite rather than NaN.
    EXPECT_EQ(Mathf::Repeat(5, 0), 0);
    EXPECT_EQ(Mathf::PingPong(5, 0), 0);
}

TEST(MathfTest, ClampsAndInterpolates) {
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(10, 10, 15), 0);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1);
    // Rounding can push a cosine a hair past 1; that must not become NaN.
    EXPECT_EQ(Mathf::Acos(1.0000001f), 0);
    EXPECT_FALSE(std::isnan(Mathf::Asin(-1.0000001f)));
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // At a million, half a unit is close enough, whereas 0.001 is too much at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfTest, SmoothDampReachesTargetWithoutOvershoot) {
    float position = 0;
    float velocity = 0;
    // 300 frames are 5 seconds, long against the smoothing time of 0.3.
    for (int frame = 0; frame < 300; ++frame) {
        position = Mathf::SmoothDamp(position, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_LE(position, 10.0f);
    }
    EXPECT_NEAR(position, 10, 1e-3f);
    // A paused frame changes nothing and keeps the velocity usable.
    velocity = 2;
    EXPECT_EQ(Mathf::SmoothDamp(10, 10, velocity, 0.3f, Mathf::Infinity, 0), 10);
    EXPECT_EQ(velocity, 2);
}

TEST(MathfTest, SmoothDampHonoursMaxSpeed) {
    float velocity = 0;
    float position = Mathf::SmoothDamp(0, 1000, velocity, 1.0f, 5.0f, 0.1f);
    // At most 5 a second for 0.1 s allows 0.5, however far the target is.
    EXPECT_LE(position, 0.5f + 1e-4f);
}

}  // namespace
}  // namespace sf
