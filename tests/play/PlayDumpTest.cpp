/*
 * Runs the game inside the test process and takes its state dump twice, before and during a
 * battle, so that the dumped numbers can be held against the live manager's own.
 */
#include <gtest/gtest.h>

#include "app/ScriptPlayer.h"
#include "battle/Manager.h"
#include "platform/engine/Time.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

// The dump of a running game, in process: outside a battle no counters, during one the battle
// manager's soldier counts and the time scale.
TEST(PlayDumpTest, CountersAppearDuringABattleWithTheManagersCounts) {
    testing::ScratchDir save;
    std::vector<std::string> errors;
    GameRuntime::Options options{SQUADFORGE_ASSET_DIR, save.path(), 4, "en"};
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(options, errors);
    // The first error is read only when there is one, as a failed Create may leave the list empty.
    ASSERT_TRUE(runtime) << (errors.empty() ? "" : errors[0]);
    std::string why;
    ASSERT_TRUE(BattleSim::LoadGame(*runtime, std::nullopt, std::nullopt, why)) << why;

    Json before = ScriptPlayer::Dump(*runtime);
    EXPECT_EQ(before["scene"], "Game");
    EXPECT_EQ(before["isFighting"], false);
    EXPECT_FALSE(before.contains("counters"));
    EXPECT_EQ(before["prefs"]["Gold"], 2400);

    Manager& manager = *runtime->manager();
    manager.OnStart();
    runtime->StepFrames(60);
    // Checked before the second dump, since counters are expected only while a battle is on.
    ASSERT_TRUE(manager.isFighting);
    // 1.5 has an exact binary form, so the exact comparison below holds after conversion from
    // float.
    Time::SetTimeScale(1.5f);
    Json during = ScriptPlayer::Dump(*runtime);
    EXPECT_EQ(during["isFighting"], true);
    EXPECT_EQ(during["timeScale"], 1.5);
    EXPECT_EQ(during["counters"]["user"], manager.AmountUserSolider());
    EXPECT_EQ(during["counters"]["enemy"], manager.AmountEnemySolider());
    // Without these two checks the equalities above would also pass on an empty field, as 0 == 0.
    EXPECT_GT(manager.AmountUserSolider(), 0);
    EXPECT_GT(manager.AmountEnemySolider(), 0);
}

}  // namespace
}  // namespace sf
