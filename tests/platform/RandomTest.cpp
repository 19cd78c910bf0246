/*
 * Checks the random source for repeatable sequences, range limits and rough uniformity. Most tests
 * build their own RandomSource from a fixed seed, so a statistical check gives the same result on
 * each run instead of failing now and then. The last test uses the shared Random instead, whose
 * state outlives a single call, and therefore reseeds it before each sequence it compares.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace sf {
namespace {

// The source is taken by reference, so each call moves it on by count draws and the next call
// continues from there.
std::vector<uint32_t> Draw(RandomSource& source, int count) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(source.NextUInt());
    return values;
}

TEST(RandomTest, SeedFixesTheSequence) {
    RandomSource a(1234);
    RandomSource b(1234);
    EXPECT_EQ(Draw(a, 50), Draw(b, 50));
    RandomSource c(1235);
    // A new source is needed because a and b are already 50 draws in; comparing with them would
    // not show that the seed makes the difference.
    RandomSource d(1234);
    EXPECT_NE(Draw(c, 50), Draw(d, 50));
    // A copy continues independently from the same point.
    RandomSource copy = a;
    EXPECT_EQ(Draw(copy, 10), Draw(a, 10));
    // Seeding again drops the current position, so a matches a source that has not been drawn
    // from.
    a.Seed(1234);
    RandomSource fresh(1234);
    EXPECT_EQ(Draw(a, 10), Draw(fresh, 10));
}

// Pins the generator itself, so a recorded seed replays the same run on any build.
TEST(RandomTest, MatchesTheReferenceGenerator) {
    RandomSource source(42);
    EXPECT_EQ(Draw(source, 6), (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293,
                                                      0xbfa4784b, 0xcbed606e}));
}

TEST(RandomTest, IntRangeExcludesMaxAndDegenerateRangesGiveMin) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {
        {0, 2}, {-3, 3}, {5, 6}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 1, INT_MAX}};
    RandomSource source(7);
    for (const Case& c : cases) {
        bool sawMin = false;
        for (int i = 0; i < 2000; ++i) {
            int v = source.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            sawMin = sawMin || v == c.min;
        }
        // The minimum is expected only in ranges of up to 6 values, where 2000 draws practically
        // must hit it. The subtraction is done in long long because INT_MAX - INT_MIN overflows an
        // int.
        if (static_cast<long long>(c.max) - c.min <= 6) {
            EXPECT_TRUE(sawMin) << c.min << ".." << c.max;
        }
    }
    // An empty range gives min, and so does a reversed one: (9, 3) gives 9, not a value between 3
    // and 9.
    EXPECT_EQ(source.Range(4, 4), 4);
    EXPECT_EQ(source.Range(9, 3), 9);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    RandomSource source(11);
    for (int i = 0; i < 5000; ++i) {
        float v = source.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        float value = source.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        // Reversed float bounds still give a value between the two, unlike the int version, which
        // falls back to min.
        float reversed = source.Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);
        double unit = source.NextDouble();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
    }
    EXPECT_EQ(source.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, RangeIsRoughlyUniform) {
    RandomSource source(2024);
    int zeros = 0;
    const int draws = 10000;
    for (int i = 0; i < draws; ++i) zeros += source.Range(0, 2) == 0 ? 1 : 0;
    // The count of zeros has a standard deviation of 50 (the root of 10000 / 4), so 300 allows six
    // of them.
    EXPECT_NEAR(zeros, draws / 2, 300);
}

TEST(RandomTest, GeometricDrawsStayInShapeAndSpreadOut) {
    RandomSource source(99);
    const int draws = 5000;
    double circleRadius = 0;
    for (int i = 0; i < draws; ++i) {
        float r = source.InsideUnitCircle().magnitude();
        // The small slack covers float rounding in the magnitude.
        ASSERT_LE(r, 1.0f + 1e-5f);
        circleRadius += r;
        ASSERT_LE(source.InsideUnitSphere().magnitude(), 1.0f + 1e-5f);
        ASSERT_NEAR(source.OnUnitSphere().magnitude(), 1.0f, 1e-5f);
    }
    // Uniform over the disc puts the mean radius at 2/3.
    EXPECT_NEAR(circleRadius / draws, 2.0 / 3.0, 0.02);
}

TEST(RandomTest, SharedSourceIsReproducibleFromItsSeed) {
    Random::InitState(77);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 100));
    Random::InitState(77);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::Range(0, 100));
    EXPECT_EQ(first, second);
    // The seed is set once more so that the shared source and the local one are both at their
    // first draw.
    Random::InitState(77);
    RandomSource local(77);
    EXPECT_EQ(Random::value(), local.Value());
}

}  // namespace
}  // namespace sf
