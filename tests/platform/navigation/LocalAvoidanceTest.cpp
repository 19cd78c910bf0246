#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/navigation/LocalAvoidance.h"

namespace sf::test {
namespace {

// A crowd with every kind of neighbour: overlapping (some exactly on top of each other, some of those moving alike), about to
// meet, passing by, standing or held, in single file, in clusters dense enough that bodies have many neighbours.
CrowdBodies MixedCrowd() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    CrowdBodies b;
    const int n = 300;
    b.Resize(n);
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const Vector2 cluster{static_cast<float>(i % 5) * 4, static_cast<float>(i % 3) * 4};
        b.position[s] = i % 37 == 0 && i > 0 ? b.position[s - 1] : cluster + Vector2{unit(rng), unit(rng)} * 1.5f;
        b.velocity[s] = i % 7 == 0 ? Vector2{} : Vector2{unit(rng), unit(rng)} * 2.f;
        if (i % 74 == 0 && i > 0) b.velocity[s] = b.velocity[s - 1];  // one with its twin: no way apart
        b.preferred[s] = i % 11 == 0 ? Vector2{} : Vector2{unit(rng), unit(rng)} * 3.f;
        b.radius[s] = 0.2f + 0.15f * (unit(rng) + 1);
        b.maxSpeed[s] = 3;
        b.maxAcceleration[s] = 20;
        b.range[s] = 2;
        b.neighbours[s] = static_cast<std::uint8_t>(4 + i % 9);
        b.held[s] = i % 5 == 0 ? 1 : 0;
    }
    // A file of bodies on one line, moving along it: exact zeros on the case boundaries.
    for (int i = 0; i < 12; ++i) {
        const auto s = static_cast<std::size_t>(i);
        b.position[s] = {30 + 0.75f * static_cast<float>(i), 30};
        b.velocity[s] = {i % 2 == 0 ? 1.f : -1.f, 0};
        b.preferred[s] = b.velocity[s];
    }
    return b;
}

TEST(LocalAvoidance, FourLanesGiveTheSameVelocitiesAsOneAtATime) {
    const WallGrid noWalls;
    CrowdBodies one = MixedCrowd(), four = MixedCrowd();
    LocalAvoidance reference, lanes;
    reference.fourAtOnce = false;
    for (int step = 0; step < 3; ++step) {
        reference.Step(one, noWalls, 1.f / 60, nullptr);
        lanes.Step(four, noWalls, 1.f / 60, nullptr);
        for (int i = 0; i < one.size(); ++i) {
            const auto s = static_cast<std::size_t>(i);
            ASSERT_EQ(std::memcmp(&one.newVelocity[s], &four.newVelocity[s], sizeof(Vector2)), 0)
                << "body " << i << " step " << step;
        }
        // The next step starts where this one went, so later steps meet other cases.
        for (CrowdBodies* b : {&one, &four}) {
            for (std::size_t s = 0; s < b->position.size(); ++s) {
                b->position[s] += b->newVelocity[s] * (1.f / 60);
                b->velocity[s] = b->newVelocity[s];
            }
        }
    }
}

}  // namespace
}  // namespace sf::test
