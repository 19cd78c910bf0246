#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "UnitFixture.h"

namespace sf::test {
namespace {

// The grid must answer the nearest-enemy query exactly as the walk over the roster does, ties
// (the earliest in the roster) included, or a seeded battle would play differently.
class UnitGridTest : public UnitTest {
protected:
    Character* Walked(FightCharacter& hunter) {
        manager->legion2.grid.Close();
        return hunter.FindTarget(TypePriorityAttack::Nearest);
    }
    Character* Gridded(FightCharacter& hunter) {
        manager->legion2.grid.Open();
        Character* found = hunter.FindTarget(TypePriorityAttack::Nearest);
        manager->legion2.grid.Close();
        return found;
    }
};

TEST_F(UnitGridTest, AnswersAsTheRosterWalkFromAnywhere) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-20, 20);
    for (int i = 0; i < 300; ++i) Soldier(TypePlayer::Player2, {across(random), 0, across(random) + 30});
    // Exact ties around the origin, a pair on the same spot, and a cluster far off.
    for (Vector3 at : {Vector3{0, 0, 4}, Vector3{4, 0, 0}, Vector3{-4, 0, 0}, Vector3{0, 0, -4}}) {
        Soldier(TypePlayer::Player2, at);
    }
    Soldier(TypePlayer::Player2, {5, 0, 30});
    Soldier(TypePlayer::Player2, {5, 0, 30});
    for (int i = 0; i < 5; ++i) Soldier(TypePlayer::Player2, {200.f + static_cast<float>(i), 0, -150});

    const Vector3 from[] = {{0, 0, 0},   {5, 0, 30},     {0, 0, 30},    {19, 0, 49}, {-60, 0, 30},
                            {0, 0, 400}, {201, 0, -149}, {100, 0, -60}, {0, 3, 0}};
    for (Vector3 at : from) {
        MeleeTroop* hunter = Soldier(TypePlayer::Player1, at);
        Character* walked = Walked(*hunter);
        ASSERT_NE(walked, nullptr);
        EXPECT_EQ(Gridded(*hunter), walked) << "from " << at.x << ", " << at.y << ", " << at.z;
    }
    for (int i = 0; i < 200; ++i) {
        MeleeTroop* hunter = Soldier(TypePlayer::Player1, {across(random) * 3, 0, across(random) * 3 + 30});
        EXPECT_EQ(Gridded(*hunter), Walked(*hunter)) << "query " << i;
    }
}

// A search for someone in reach stops at the reach: the nearest when it lies within, else none.
TEST_F(UnitGridTest, ASearchWithinAReachFindsTheNearestOnlyInsideIt) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-15, 15);
    for (int i = 0; i < 200; ++i) Soldier(TypePlayer::Player2, {across(random), 0, across(random)});
    Soldier(TypePlayer::Player2, {40, 0, 0});
    Legion& enemy = manager->legion2;
    auto anyone = [](Character&) { return true; };
    int inside = 0, outside = 0;
    for (int i = 0; i < 300; ++i) {
        MeleeTroop* hunter = Soldier(TypePlayer::Player1, {across(random) * 1.5f, 0, across(random) * 1.5f});
        const Vector3 here = hunter->transform().position();
        Character* walked = Walked(*hunter);
        const float d = Vector3::Distance(here, walked->transform().position());
        // Exactly at the nearest one's distance, just short of it, and well beyond it.
        for (float within : {d, std::nextafter(d, 0.0f), d * 0.5f, d + 3}) {
            Character* expected = d <= within ? walked : nullptr;
            (expected != nullptr ? inside : outside) += 1;
            enemy.grid.Open();
            EXPECT_EQ(enemy.grid.Nearest(enemy.troop, here, anyone, within), expected)
                << "query " << i << " within " << within << " of " << d;
            enemy.grid.Close();
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

TEST_F(UnitGridTest, FollowsTheRosterWhileOpen) {
    MeleeTroop* hunter = Soldier(TypePlayer::Player1, {});
    MeleeTroop* near = Soldier(TypePlayer::Player2, {1, 0, 0});
    MeleeTroop* far = Soldier(TypePlayer::Player2, {6, 0, 0});
    Legion& enemy = manager->legion2;
    enemy.grid.Open();
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::Nearest), near);
    near->RemoveFromList();  // killed while the side stands
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::Nearest), far);
    MeleeTroop* nearer = Soldier(TypePlayer::Player2, {0, 0, 2});
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::Nearest), nearer);
    far->RemoveFromList();
    nearer->RemoveFromList();
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::Nearest), nullptr);
    enemy.grid.Close();
}

}  // namespace
}  // namespace sf::test
