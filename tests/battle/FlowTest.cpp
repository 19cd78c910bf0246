#include <algorithm>

#include "battle/BattleFixture.h"
#include "battle/SquadController.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "units/Character.h"
#include "units/CharacterInfo.h"

namespace sf::testing {
namespace {

TEST(BonusCeilingTest, FirstThresholdAboveTheGapElseTheLast) {
    const BonusDamage table{{0.1f, 0.3f, 0.6f}, {0.05f, 0.1f, 0.2f}};
    struct Case {
        float gap;
        float bonus;
    };
    const Case cases[] = {
        {1000.f / 800.f - 1, 0.1f},  // 0.25
        {0, 0.05f},                  // equal armies
        {0.6f, 0.2f},                // equal to the last threshold
        {5, 0.2f},                   // beyond every threshold
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Manager::BonusCeiling(table, c.gap), c.bonus) << c.gap;
    EXPECT_FLOAT_EQ(Manager::BonusCeiling(BonusDamage{}, 0.3f), 0);
}

// A manager on its own: the bonus steps follow the timing alone.
TEST(BonusTimingTest, GrowsInEqualStepsUpToTheCeiling) {
    LogCapture quiet;  // no game controller: the manager's start says so
    Engine engine;
    auto* manager = engine.activeScene().CreateGameObject("Manager")->AddComponent<Manager>();
    manager->timeStart = 10;
    manager->timeEnd = 30;
    manager->timeSpace = 2;
    manager->maxBonusDamageUser = 0.2f;
    manager->BonusDamage();
    struct Sample {
        float at;
        float bonus;
    };
    const Sample samples[] = {{9.9f, 0},       {10.05f, 0.02f}, {12.05f, 0.04f},
                              {27.95f, 0.18f}, {28.05f, 0.2f},  {40, 0.2f}};
    for (const Sample& s : samples) {
        while (Time::time() < s.at) engine.Step(1.f / 60);
        EXPECT_NEAR(manager->bonusDamageUser, s.bonus, 1e-5f) << s.at;
        EXPECT_FLOAT_EQ(manager->bonusDamageEnemy, 0) << s.at;
    }
}

TEST(VibrateTest, ShakesForHalfTheTimeWithinTheAngleThenSettles) {
    LogCapture quiet;
    Engine engine;
    GameObject* holder = engine.activeScene().CreateGameObject("Manager");
    auto* manager = holder->AddComponent<Manager>();
    Transform& model = engine.activeScene().CreateGameObject("Model")->transform();
    const Quaternion rest = Quaternion::Euler(0, 30, 0);  // however the model was built
    model.localRotation = rest;
    engine.Step(1.f / 60);
    manager->VibrateTransform(&model, 5, 0.5f);
    float shaking = 0;
    float widest = 0;
    while (shaking < 4 && manager->IsRunning(manager->vibrateRoutine)) {
        engine.Step(1.f / 60);
        shaking += 1.f / 60;
        // Turned about the model's own axis only, so the angle to the rest pose is |z|.
        widest = std::max(widest, Quaternion::Angle(model.rotation(), rest));
    }
    EXPECT_NEAR(shaking, 2.5f, 0.05f);
    EXPECT_LE(widest, 0.375f + 1e-3f);
    EXPECT_GT(widest, 0);
    EXPECT_NEAR(Quaternion::Angle(model.rotation(), rest), 0, 0.01f);
}

class FlowTest : public BattleFixture {
protected:
    // Takes one side's squads off the field, so the other side wins at once.
    void ClearSide(bool isPlayer1) {
        Transform* parent = isPlayer1 ? manager().troop1 : manager().troop2;
        std::vector<Transform*> squads = parent->children();
        for (Transform* squad : squads)
            manager().RemoveSquadSolider(squad->gameObject().GetComponent<SquadController>(), false);
    }

    void Fight() {
        manager().screens.endScreen = [this](bool isWin) {
            screens.push_back(isWin);
            levelAtScreen = controller().LevelPlay();
        };
        manager().OnStart();
    }

    std::vector<bool> screens;
    int levelAtScreen = 0;
};

// Each way a battle is decided: the battle stops at once (normal speed, no bonus growing), the
// winners cheer, and 3 s later the end screen gives the verdict; a win has raised the level by then.
TEST_F(FlowTest, EachEndingStopsTheBattleAndShowsItsVerdictWithTheLevel) {
    struct Case {
        const char* name;
        bool emptySide;        // the side taken off before the fight: true for the player's
        bool lastSoldierLost;  // a shot in the air takes the player's last soldiers after the end
        bool won;
    };
    const Case cases[] = {
        {"the enemy side is empty", false, false, true},
        {"the player side is empty", true, false, false},
        {"the last soldier falls after the end", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens.clear();
        ASSERT_NO_FATAL_FAILURE(Boot(7));
        controller().SetXSpeed(1);
        ClearSide(c.emptySide);
        Fight();
        StepSeconds(0.15f);  // the start routine ran, the first target search found nobody
        EXPECT_TRUE(manager().isEndGame);
        EXPECT_FALSE(manager().isFighting);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(manager().IsInvoking("BonusRepeat"));
        StepSeconds(0.15f);
        const Legion& winners = manager().LegionOf(!c.emptySide);
        ASSERT_FALSE(winners.troop.empty());
        for (Character* unit : winners.troop)
            EXPECT_EQ(unit->CharacterInfo()->StateCharacter, StateCharacter::Win);
        EXPECT_EQ(controller().LevelPlay(), 7);
        if (c.lastSoldierLost) {
            for (Character* unit : std::vector<Character*>(manager().legion1.troop)) unit->TakeDamage(1e6f);
        }
        StepSeconds(3);
        EXPECT_EQ(screens, std::vector<bool>{c.won});
        EXPECT_EQ(levelAtScreen, c.won ? 8 : 7);
        EXPECT_EQ(controller().LevelPlay(), c.won ? 8 : 7);
        EXPECT_EQ(manager().isLose, !c.won);
        runtime.reset();
    }
}

// Fought to the end, not decided by hand: the first-play army wins level 1 on a new save, and the
// save holds the next level and the battle's seconds; a lost fight leaves the level as it was.
TEST_F(FlowTest, AFoughtBattleIsSavedWithItsLevelAndSeconds) {
    struct Case {
        const char* name;
        std::optional<int> level;  // none: the new save's own
        const char* army;          // empty: the first-play army
        const char* result;
        int levelAfter;
    };
    const Case cases[] = {
        {"the first play", std::nullopt, "", "win", 2},
        {"one swordsman against level 30", 30, "1_0_1_24_0", "lose", 30},
    };
    for (const Case& c : cases) {  // in order: the first case needs the new save
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Boot(c.level, c.army));
        const float speedBefore = controller().LevelSpeed();
        const BattleOutcome outcome = BattleSim::RunBattle(*runtime, 300);
        ASSERT_EQ(outcome.result, c.result);
        EXPECT_GT(outcome.battleSeconds, 1);
        // What the next start-up reads back from the save.
        runtime.reset();
        ASSERT_NO_FATAL_FAILURE(Boot());
        EXPECT_EQ(controller().LevelPlay(), c.levelAfter);
        EXPECT_NEAR(controller().LevelSpeed() - speedBefore, outcome.battleSeconds, 0.15);
        runtime.reset();  // the next case goes on with this save
    }
}

TEST_F(FlowTest, TheFastSettingSpeedsTheBattleUntilItsEnd) {
    ASSERT_NO_FATAL_FAILURE(Boot(1));
    controller().SetXSpeed(1);
    Fight();
    StepSeconds(0.2f);
    EXPECT_TRUE(manager().isFighting);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
    EXPECT_EQ(manager().countSoldierSpawn, 2);
    EXPECT_EQ(manager().sign, 1);  // the enemy stands at 90 % of the health and attack
    EXPECT_GT(manager().maxBonusDamageUser, 0);
    EXPECT_FLOAT_EQ(manager().maxBonusDamageEnemy, 0);
    double endedAt = 0;
    for (int i = 0; i < 60 * 120 && screens.empty(); ++i) {
        runtime->StepFrames(1);
        if (manager().isEndGame && endedAt == 0) endedAt = Time::timeAsDouble();
    }
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The battle's game time is added up for the pace report.
    EXPECT_NEAR(controller().LevelSpeed(), endedAt - manager().timeStartLevel, 1e-3);
    EXPECT_GT(controller().LevelSpeed(), 1);
}

TEST_F(FlowTest, ClearingTheFieldLeavesNothingBehindAndTheNextBattleStartsFresh) {
    ASSERT_NO_FATAL_FAILURE(Boot(1));  // one soldier against one: a battle of some seconds
    Fight();
    StepSeconds(12);  // a while into the battle: the bonus has started for the stronger side
    ASSERT_TRUE(manager().isFighting);
    EXPECT_GT(manager().bonusDamageUser + manager().bonusDamageEnemy, 0);

    manager().OnReturnTrainer();
    EXPECT_FALSE(manager().isFighting);  // the next arrangement does not drive the units
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(manager().gameplayObj->activeSelf());
    EXPECT_TRUE(manager().legion1.troop.empty());
    EXPECT_TRUE(manager().legion2.troop.empty());
    EXPECT_EQ(manager().troop1->childCount(), 0);
    EXPECT_EQ(manager().troop2->childCount(), 0);
    EXPECT_FALSE(manager().IsInvoking("BonusRepeat"));

    manager().OnPreStart();
    EXPECT_TRUE(manager().gameplayObj->activeSelf());
    EXPECT_FLOAT_EQ(manager().bonusDamageUser, 0);
    EXPECT_FLOAT_EQ(manager().bonusDamageEnemy, 0);
    EXPECT_FALSE(manager().isEndGame);
    EXPECT_EQ(manager().troop1->childCount(), 1);
    EXPECT_EQ(manager().legion1.troop.size(), 1u);
}

TEST_F(FlowTest, AFallenEnemyDropsACoinThatLeavesTheFieldFiveSecondsLater) {
    ASSERT_NO_FATAL_FAILURE(Boot(1, "1_0_9_24_0"));  // a full squad against the first enemy
    Fight();
    float waited = 0;
    while (manager().coinIngame.empty() && waited < 30) {
        StepSeconds(0.1f);
        waited += 0.1f;
    }
    ASSERT_EQ(manager().coinIngame.size(), 1u);
    GameObject* coin = manager().coinIngame.front();
    EXPECT_TRUE(coin->activeInHierarchy());
    EXPECT_EQ(&coin->transform().parent()->gameObject(), &manager().fxParent->gameObject());
    StepSeconds(5.1f);
    EXPECT_TRUE(manager().coinIngame.empty());
    EXPECT_FALSE(coin->activeInHierarchy());
}

// Battles the rules alone could never end. Priests cannot convert tower defenders nor reach the
// soldiers waiting behind a standing tower: a side that can do nothing more to the other loses at
// once. Wizards have no defender left to hit but break the tower itself, and win.
TEST_F(FlowTest, ABattleNobodyCouldFinishEndsAgainstTheSideThatCanDoNothing) {
    struct Case {
        const char* army;
        const char* result;
    };
    const Case cases[] = {{"1_8_5_24_0,2_8_5_23_0", "lose"}, {"1_9_5_24_0,2_13_5_23_0", "win"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.army);
        ASSERT_NO_FATAL_FAILURE(Boot(10, c.army));
        const int levelBefore = controller().LevelPlay();
        const BattleOutcome outcome = BattleSim::RunBattle(*runtime, 120);
        EXPECT_EQ(outcome.result, c.result);
        if (std::string(c.result) == "lose") {
            EXPECT_EQ(outcome.playerLeft, outcome.playerStart);  // ended by the rule, not by losses
            EXPECT_EQ(controller().LevelPlay(), levelBefore);
            EXPECT_TRUE(manager().isLose);
        }
        runtime.reset();
    }
}

}  // namespace
}  // namespace sf::testing
