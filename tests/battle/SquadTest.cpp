/*
 * Checks the formation tables and a squad's life on the field: spawning from a card, filing its
 * soldiers into the legion's lists, recycling, removal and levelling up. Squads are reached
 * through the cell they stand on, and soldiers are read in child order, which the position checks
 * by index rely on. Levelling up works in two stages: the card and the new soldiers change at
 * once, while stats and places follow on the next frame. Tests therefore step one frame between
 * the two sets of checks.
 */
#include <algorithm>

#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/BattleFixture.h"
#include "battle/Formation.h"
#include "battle/SquadController.h"
#include "platform/engine/ObjectPool.h"
#include "units/Character.h"
#include "units/CharacterInfo.h"

namespace sf::testing {
namespace {

// Drops the height and turns each offset into a pair, which brings the equality and ordering that
// the comparisons and sorts below need.
std::vector<std::pair<float, float>> Flat(const std::vector<Vector3>& offsets) {
    std::vector<std::pair<float, float>> flat;
    for (const Vector3& v : offsets) flat.emplace_back(v.x, v.z);
    return flat;
}

// Order matters as much as the places, because soldier i takes offset i. LevelUp(5) begins with
// the three offsets of Spawn(3), so a squad growing from three to five keeps its old soldiers
// where they stand.
TEST(FormationTest, PlacesPerCount) {
    const float d = 0.5f;
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Flat(Formation::Spawn(1, d)), (P{{0, 0}}));
    EXPECT_EQ(Flat(Formation::Spawn(3, d)), (P{{0, 0}, {d, 0}, {-d, 0}}));
    EXPECT_EQ(Flat(Formation::Spawn(5, d)), (P{{0, 0}, {d, 0}, {0, d}, {-d, 0}, {0, -d}}));
    EXPECT_EQ(Flat(Formation::Spawn(7, d)), (P{{0, 0}, {0, d}, {0, -d}, {-d, d}, {d, d}, {d, -d}, {-d, -d}}));
    EXPECT_EQ(Flat(Formation::Spawn(9, d)),
              (P{{-d, -d}, {-d, 0}, {-d, d}, {0, -d}, {0, 0}, {0, d}, {d, -d}, {d, 0}, {d, d}}));
    EXPECT_EQ(Flat(Formation::LevelUp(5, d)), (P{{0, 0}, {d, 0}, {-d, 0}, {0, d}, {0, -d}}));
    EXPECT_EQ(Flat(Formation::LevelUp(7, d)),
              (P{{0, 0}, {0, d}, {0, -d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}}));
    // For one count both tables hold the same places in a different order, hence the sort before
    // comparing.
    for (int n : {1, 3, 5, 7, 9}) {
        P spawn = Flat(Formation::Spawn(n, d));
        P levelUp = Flat(Formation::LevelUp(n, d));
        std::sort(spawn.begin(), spawn.end());
        std::sort(levelUp.begin(), levelUp.end());
        EXPECT_EQ(spawn, levelUp) << n;
    }
    // Counts without a formation, zero included, give an empty list, so a caller must not index
    // the result unchecked.
    for (int n : {0, 2, 4, 6, 8, 10}) {
        EXPECT_TRUE(Formation::Spawn(n, d).empty()) << n;
        EXPECT_TRUE(Formation::LevelUp(n, d).empty()) << n;
    }
}

class SquadTest : public BattleFixture {
protected:
    // Gives null for a cell whose squad was removed. The tests dereference the result directly, so
    // they must name an occupied cell.
    SquadController* SquadOnCell(int cell) {
        return manager().groundController1->groundUnits[static_cast<size_t>(cell)]->squad;
    }

    // Follows child order, which is joining order: after a level-up the newcomers come last.
    static std::vector<Character*> Soldiers(SquadController& squad) {
        std::vector<Character*> soldiers;
        for (Transform* child : squad.soliderParent->children())
            soldiers.push_back(child->gameObject().GetComponent<Character>());
        return soldiers;
    }

    // Adds up list sizes, not soldiers: a melee infantryman is in troop, melee and meleeInfantry
    // and counts three times. Only zero has a clear meaning, that nobody is left in any list. A
    // list added to Legion must be added here too.
    static size_t ListedAnywhere(const Legion& legion) {
        return legion.troop.size() + legion.ranged.size() + legion.melee.size() + legion.rangedSpread.size() +
               legion.meleeSpread.size() + legion.spread.size() + legion.priest.size() +
               legion.meleeInfantry.size() + legion.rangedInfantry.size() + legion.meleeCavalry.size() +
               legion.rangedCavalry.size() + legion.defenseTroops.size();
    }

    const DataCharacterUpgrade& Stats(int kind, int level) {
        return controller().GetDataSoldierUpgrade(kind, level);
    }
};

TEST_F(SquadTest, ASquadOfThreeStandsInFormationAndJoinsTheRoster) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_2_10_0"));  // kind 0 level 2: three soldiers
    SquadController& squad = *SquadOnCell(10);
    std::vector<Character*> soldiers = Soldiers(squad);
    ASSERT_EQ(soldiers.size(), 3u);
    // The offsets of Formation::Spawn(3) with a spacing of 0.35, in the same order.
    const Vector3 expected[] = {{0, 0, 0}, {0.35f, 0, 0}, {-0.35f, 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(soldiers[i]->transform().localPosition, expected[i]) << i;
        EXPECT_EQ(soldiers[i]->CharacterInfo()->TypePlayer, TypePlayer::Player1);
        EXPECT_FLOAT_EQ(soldiers[i]->CharacterInfo()->MaxHp(), Stats(0, 2).hp);
    }
    // Compares the whole roster, so a missing, doubled or extra soldier fails, and so does a
    // different order.
    EXPECT_EQ(manager().legion1.troop, soldiers);
}

// The soldiers file themselves into the lists targeting reads, by role and reach.
TEST_F(SquadTest, SpawnedSoldiersAreFiledByKind) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_1_2_0,2_1_1_3_0,3_5_1_4_0,4_8_1_9_0"));
    const Legion& legion = manager().legion1;
    // Joins the names of the lists holding the unit, in the order of the table, so the expected
    // strings must keep that order. Being filed in one list too many fails just like being left
    // out of one.
    auto listsOf = [&](Character* unit) {
        const std::pair<const char*, const std::vector<Character*>*> lists[] = {
            {"melee", &legion.melee},
            {"ranged", &legion.ranged},
            {"priest", &legion.priest},
            {"meleeInfantry", &legion.meleeInfantry},
            {"rangedInfantry", &legion.rangedInfantry},
            {"meleeCavalry", &legion.meleeCavalry},
            {"rangedCavalry", &legion.rangedCavalry},
        };
        std::string names;
        for (auto [name, list] : lists) {
            if (std::find(list->begin(), list->end(), unit) != list->end())
                names += std::string(names.empty() ? "" : " ") + name;
        }
        return names;
    };
    const std::pair<int, const char*> cases[] = {{2, "melee meleeInfantry"},
                                                 {3, "ranged rangedInfantry"},
                                                 {4, "melee meleeCavalry"},
                                                 {9, "ranged priest"}};
    for (auto [cell, expected] : cases) {
        Character* soldier = Soldiers(*SquadOnCell(cell)).front();
        EXPECT_EQ(listsOf(soldier), expected) << "cell " << cell;
        // The full roster is not in the table above, so it is checked separately.
        EXPECT_NE(std::find(legion.troop.begin(), legion.troop.end(), soldier), legion.troop.end());
    }
}

TEST_F(SquadTest, ARecycledSquadComesBackWithOnlyItsNewSoldiers) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_2_10_0"));
    SquadController* first = SquadOnCell(10);
    ObjectPool::Instance().Recycle(first->gameObject());  // its three soldiers stay inside
    SquadController* again = manager().SpawnSquad(0, Vector3(1, 0, 1), 1, true);
    // The pool must hand back the very same object, or the next check would prove nothing.
    // Soldiers left over from its first use would make four children instead of one.
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->soliderParent->childCount(), 1);
}

TEST_F(SquadTest, RemovingASquadKeepsOrConsumesItsCard) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_2_10_0,2_0_1_11_0"));
    SquadController* kept = SquadOnCell(10);
    // Taken before the removal, which clears the link from the squad to its cell.
    GroundUnit* cell = kept->groundUnit;
    manager().RemoveSquadSolider(kept, false);
    EXPECT_EQ(cell->squad, nullptr);
    EXPECT_EQ(kept->groundUnit, nullptr);
    EXPECT_EQ(controller().dataUserDisposeTroop.disposeSoliders.size(), 2u);
    // The single soldier of the other card remains; the three removed ones have left the roster
    // even though their card stays.
    EXPECT_EQ(manager().legion1.troop.size(), 1u);

    manager().RemoveSquadSolider(SquadOnCell(11), true);
    EXPECT_EQ(ListedAnywhere(manager().legion1), 0u);
    ASSERT_EQ(controller().dataUserDisposeTroop.disposeSoliders.size(), 1u);
    EXPECT_EQ(controller().dataUserDisposeTroop.disposeSoliders[0]->idDisposeSolider, 1);
    // Consuming a card also rewrites the saved array, leaving only the card that was kept.
    EXPECT_EQ(runtime->stores().arrays().GetStringArray("DisposeSolider"),
              std::vector<std::string>{"1_0_2_10_0"});
}

TEST_F(SquadTest, LevellingFromThreeToFiveSoldiers) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_3_10_0,4_1_1_-1_0"));  // kind 0: 3 soldiers at level 3, 5 at level 4
    SquadController& squad = *SquadOnCell(10);
    // Holds on to the card from before the level-up, because the squad has a different one after
    // the next frame.
    std::shared_ptr<DisposeSolider> oldCard = squad.disposeSolider;
    squad.IncreaseLevel();

    // At once: the card shows the new level, two soldiers join at the centre, the old ones wait.
    EXPECT_EQ(oldCard->levelSolider, 4);
    std::vector<Character*> soldiers = Soldiers(squad);
    ASSERT_EQ(soldiers.size(), 5u);
    EXPECT_EQ(soldiers[3]->transform().localPosition, Vector3(0, 0, 0));
    EXPECT_EQ(soldiers[4]->transform().localPosition, Vector3(0, 0, 0));
    // Until the next frame the old soldiers still have the hit points of level 3, though the card
    // already says 4.
    EXPECT_FLOAT_EQ(soldiers[0]->CharacterInfo()->MaxHp(), Stats(0, 3).hp);

    runtime->StepFrames(1);
    const std::vector<Vector3> places = Formation::LevelUp(5, manager().distTroop);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(soldiers[i]->CharacterInfo()->MaxHp(), Stats(0, 4).hp) << i;
        EXPECT_EQ(soldiers[i]->transform().localPosition, places[i]) << i;
    }
    // A fresh bag id, one above the largest, in its sorted place; the old one is gone.
    EXPECT_EQ(squad.disposeSolider->idDisposeSolider, 5);
    EXPECT_EQ(squad.disposeSolider->levelSolider, 4);
    std::vector<std::string> saved = runtime->stores().arrays().GetStringArray("DisposeSolider");
    // Sorted so that the check does not depend on the order in which the cards were saved. Card 1
    // is gone; the new id is 5 because the barrack card already holds 4.
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"4_1_1_-1_0", "5_0_4_10_0"}));
}

TEST_F(SquadTest, LevellingWithoutNewSoldiersStillRefreshesAndTheBoundStopsIt) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_2_10_0,2_0_9_11_0"));  // levels 2 and 3 both have three soldiers
    SquadController& squad = *SquadOnCell(10);
    squad.IncreaseLevel();
    // Equal soldier counts add nobody, yet the stats must still rise to level 3 on the next frame.
    EXPECT_EQ(squad.soliderParent->childCount(), 3);
    runtime->StepFrames(1);
    for (Character* soldier : Soldiers(squad))
        EXPECT_FLOAT_EQ(soldier->CharacterInfo()->MaxHp(), Stats(0, 3).hp);

    SquadController& top = *SquadOnCell(11);
    // Level 9 is the top. The unchanged id 2 shows that the card was not replaced, where a real
    // level-up would have given it a new id.
    top.IncreaseLevel();
    runtime->StepFrames(1);
    EXPECT_EQ(top.disposeSolider->levelSolider, 9);
    EXPECT_EQ(top.disposeSolider->idDisposeSolider, 2);
}

}  // namespace
}  // namespace sf::testing
