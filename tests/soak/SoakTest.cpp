// Battles back to back in one process, as `sim --battles` runs them: whatever a battle spawns, starts
// or claims must be given back by the clean-up that follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/SimCommand.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

// Wins the first levels and loses later ones, so both end screens' clean-ups are counted, on plain,
// barrier, watch-tower and tower levels alike.
constexpr const char* kArmy = "1_12_9_24_0,2_12_9_23_0,3_13_9_25_0,4_10_9_22_0,5_11_9_26_0,6_3_6_17_0";
constexpr int kBattles = 24;

TEST(Soak, EveryCleanUpGivesBackWhatItsBattleTook) {
    testing::ScratchDir save;
    GameRuntime::Options options;
    options.assetRoot = SQUADFORGE_ASSET_DIR;
    options.saveDir = save.path();
    options.seed = 5;
    options.systemLanguage = "en";
    std::vector<std::string> errors;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(options, errors);
    ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
    std::string why;
    auto army = BattleSim::ParseArmy(kArmy, runtime->designData(), why);
    ASSERT_TRUE(army) << why;
    ASSERT_TRUE(BattleSim::LoadGame(*runtime, 3, army, why)) << why;

    std::optional<FieldCounts> first;
    std::vector<std::string> results;
    std::vector<std::string> kinds;
    SimCommand::RunBattles(
        *runtime, kBattles, 300, [&](int battle, const BattleOutcome& outcome, const FieldCounts& counts) {
            results.push_back(outcome.result);
            kinds.push_back(outcome.kind);
            if (!first) {
                first = counts;
                return;
            }
            EXPECT_TRUE(counts.Balanced(*first))
                << "battle " << battle << " (" << outcome.kind << ", " << outcome.result << ") left "
                << counts.ToString() << "; the first left " << first->ToString();
        });
    ASSERT_TRUE(first);
    // The field is empty between battles: no soldier's body, agent or claimed path is left over.
    EXPECT_EQ(first->colliders, 0u) << first->ToString();
    EXPECT_EQ(first->agents, 0u) << first->ToString();
    EXPECT_EQ(first->paths, 0) << first->ToString();
    EXPECT_EQ(runtime->gameController().LevelPlay(), 3 + kBattles);
    const auto count = [&](const std::vector<std::string>& list, const char* value) {
        return std::count(list.begin(), list.end(), value);
    };
    EXPECT_GT(count(results, "win"), 0);
    EXPECT_EQ(count(results, "timeout"), 0);
    EXPECT_GT(count(kinds, "tower"), 0);
}

}  // namespace
}  // namespace sf
