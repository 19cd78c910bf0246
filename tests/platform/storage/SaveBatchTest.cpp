#include "platform/storage/SaveBatch.h"

#include "platform/storage/SaveStores.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sf {
namespace {

using testing::LogCapture;
using testing::ScratchDir;

constexpr const char* kKey = "batch test key";

// The game's connection and, for what is really on disk, a second one on the same folder.
struct TwoConnections {
    ScratchDir dir;
    SaveStores game{dir.path(), kKey};

    SaveStores Reader() const { return SaveStores(dir.path(), kKey); }
};

// One step over all three stores, as the game's steps write them.
void WriteStep(SaveStores& stores, int gold) {
    stores.protectedPrefs().SetInt("Gold", gold);
    stores.prefs().SetInt("IsFirstPlay", 1);
    const std::vector<std::string> cards = {"0_0_1_3_0", std::to_string(gold) + "_1_1_-1_0"};
    stores.arrays().SetStringArray("DisposeSolider", cards);
}

int CountContaining(const LogCapture& log, std::string_view text) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

TEST(SaveBatch, AStepCommitsOnceWhenTheOutermostScopeEnds) {
    TwoConnections save;
    {
        SaveBatch step(save.game.database());
        WriteStep(save.game, 100);
        {
            SaveBatch inner(&save.game);  // joins: its end commits nothing
            save.game.protectedPrefs().SetInt("AmountRollCard", 1);
        }
        EXPECT_FALSE(save.Reader().prefs().HasKey("IsFirstPlay"));
        EXPECT_FALSE(save.Reader().protectedPrefs().HasKey("AmountRollCard"));
        // Reads inside the scope see its writes.
        EXPECT_EQ(save.game.protectedPrefs().GetInt("Gold"), 100);
        EXPECT_EQ(save.game.arrays().GetStringArray("DisposeSolider").size(), 2u);
        EXPECT_EQ(save.game.Entries().size(), 4u);
    }
    SaveStores reader = save.Reader();
    EXPECT_EQ(reader.protectedPrefs().GetInt("Gold"), 100);
    EXPECT_EQ(reader.protectedPrefs().GetInt("AmountRollCard"), 1);
    EXPECT_EQ(reader.prefs().GetInt("IsFirstPlay"), 1);
    EXPECT_FALSE(save.game.database().HasUnsavedChanges());

    // A scope left early still commits what was written before the return.
    auto step = [&](bool leaveEarly) {
        SaveBatch batch(&save.game);
        save.game.protectedPrefs().SetInt("Gold", 50);
        if (leaveEarly) return;
        save.game.protectedPrefs().SetInt("Gold", 60);
    };
    step(true);
    EXPECT_EQ(save.Reader().protectedPrefs().GetInt("Gold"), 50);

    // Deletes join the step too.
    {
        SaveBatch batch(&save.game);
        save.game.prefs().DeleteKey("IsFirstPlay");
        save.game.protectedPrefs().DeleteKey("Gold");
        EXPECT_FALSE(save.game.prefs().HasKey("IsFirstPlay"));
        EXPECT_EQ(save.game.protectedPrefs().GetInt("Gold", -1), -1);
        EXPECT_TRUE(save.Reader().prefs().HasKey("IsFirstPlay"));
    }
    EXPECT_FALSE(save.Reader().prefs().HasKey("IsFirstPlay"));
    EXPECT_FALSE(save.Reader().protectedPrefs().HasKey("Gold"));
}

// A commit that fails keeps none of the step on disk, the game reads on from memory, and the next write
// carries the whole step along.
TEST(SaveBatch, AFailedCommitWritesNoneOfTheStepAndTheNextWriteCarriesIt) {
    TwoConnections save;
    WriteStep(save.game, 10);
    LogCapture log;
    save.game.database().FailNextWrites(1);
    {
        SaveBatch step(&save.game);
        WriteStep(save.game, 20);
        save.game.prefs().DeleteKey("IsFirstPlay");
    }
    {
        SaveStores reader = save.Reader();
        EXPECT_EQ(reader.protectedPrefs().GetInt("Gold"), 10);
        EXPECT_EQ(reader.prefs().GetInt("IsFirstPlay"), 1);
        EXPECT_EQ(reader.arrays().GetStringArray("DisposeSolider")[1], "10_1_1_-1_0");
    }
    EXPECT_TRUE(save.game.database().HasUnsavedChanges());
    EXPECT_EQ(save.game.protectedPrefs().GetInt("Gold"), 20);
    EXPECT_FALSE(save.game.prefs().HasKey("IsFirstPlay"));
    EXPECT_EQ(save.game.arrays().GetStringArray("DisposeSolider")[1], "20_1_1_-1_0");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("could not save"), std::string::npos) << log.lines[0];

    save.game.prefs().SetFloat("LevelSpeed", 3.5f);
    SaveStores reader = save.Reader();
    EXPECT_EQ(reader.protectedPrefs().GetInt("Gold"), 20);
    EXPECT_FALSE(reader.prefs().HasKey("IsFirstPlay"));
    EXPECT_EQ(reader.arrays().GetStringArray("DisposeSolider")[1], "20_1_1_-1_0");
    EXPECT_EQ(reader.prefs().GetFloat("LevelSpeed"), 3.5f);
    EXPECT_FALSE(save.game.database().HasUnsavedChanges());
    EXPECT_EQ(CountContaining(log, "saving works again"), 1);
}

TEST(SaveBatch, FailingWritesLogOnceAndRecoveryLogsOnce) {
    TwoConnections save;
    LogCapture log;
    save.game.database().FailNextWrites(4);
    for (int gold = 1; gold <= 3; ++gold) save.game.protectedPrefs().SetInt("Gold", gold);
    save.game.DeleteAll();  // fails too: what the game reads is the empty state in memory
    EXPECT_EQ(save.game.protectedPrefs().GetInt("Gold", -1), -1);
    EXPECT_EQ(CountContaining(log, "could not save"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FALSE(save.Reader().protectedPrefs().HasKey("Gold"));

    save.game.protectedPrefs().SetInt("Gold", 4);
    save.game.protectedPrefs().SetInt("Gold", 5);
    EXPECT_EQ(save.Reader().protectedPrefs().GetInt("Gold"), 5);
    EXPECT_EQ(CountContaining(log, "saving works again"), 1);
    EXPECT_EQ(log.lines.size(), 2u);

    // A second spell of failures is reported again.
    save.game.database().FailNextWrites(1);
    save.game.protectedPrefs().SetInt("Gold", 6);
    save.game.protectedPrefs().SetInt("Gold", 7);
    EXPECT_EQ(CountContaining(log, "could not save"), 2);
    EXPECT_EQ(CountContaining(log, "saving works again"), 2);
    EXPECT_EQ(save.Reader().protectedPrefs().GetInt("Gold"), 7);
}

// Changes whose commit failed get one last try when the connection closes.
TEST(SaveBatch, UnsavedChangesAreTriedOnceMoreOnClose) {
    ScratchDir dir;
    {
        SaveStores game(dir.path(), kKey);
        game.database().FailNextWrites(1);
        game.protectedPrefs().SetInt("Gold", 77);
    }
    EXPECT_EQ(SaveStores(dir.path(), kKey).protectedPrefs().GetInt("Gold"), 77);
}

}  // namespace
}  // namespace sf
