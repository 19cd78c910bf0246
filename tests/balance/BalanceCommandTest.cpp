/*
 * Checks the balance command at two depths: the level-range parser is called directly, while
 * refusals and whole campaigns go through RunSquadforge and are judged by exit status, printed
 * text and the files left in a scratch directory.
 */
#include <gtest/gtest.h>

#include "app/BalanceCommand.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf::testing {
namespace {

TEST(BalanceCommandTest, LevelRanges) {
    // A range needs both ends, starts at 1 or above and may not run backwards: "5-5" is one level,
    // "5-2" is refused. 99999999999 does not fit a 32-bit int and must be refused too, not
    // wrapped.
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    } cases[] = {{"1-120", true, 1, 120}, {"7", true, 7, 7},     {"5-5", true, 5, 5},  {"5-2", false, 0, 0},
                 {"0-3", false, 0, 0},    {"-3", false, 0, 0},   {"3-", false, 0, 0}, {"a-b", false, 0, 0},
                 {"1-2-3", false, 0, 0},  {"", false, 0, 0},     {"99999999999-1", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int first = 0, last = 0;
        EXPECT_EQ(BalanceCommand::ParseLevels(c.text, first, last), c.ok);
        // The outputs are compared for accepted text alone, so what a refusal leaves in first and
        // last is not fixed here.
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST(BalanceCommandTest, RefusedOptionsNameTheOptionAndExitWithTwo) {
    ScratchDir dir;
    const std::vector<std::vector<std::string>> refused = {
        {"--levels", "5-2"}, {"--player", "bold"}, {"--seeds", "0"}, {"--jobs", "0"}, {"--levels", "x"}};
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::vector<std::string> command = {"balance", "--out", (dir.path() / "out").string()};
        command.insert(command.end(), args.begin(), args.end());
        const BinaryRun run = RunSquadforge(command, "LANG=C", dir.path());
        EXPECT_EQ(run.status, 2);
        // The message has to quote the option with its value, as in --seeds: "0", so the user sees
        // which one was refused.
        EXPECT_NE(run.err.find("squadforge balance: " + args[0] + ": \"" + args[1] + "\""), std::string::npos)
            << run.err;
        // All refused runs share this output directory, so a table written by one of them would
        // fail the later cases as well.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "balance.csv"));
    }
}

// The same seed plays the same campaign: the same table, to the last digit.
TEST(BalanceCommandTest, TheSameSeedWritesTheSameTable) {
    ScratchDir dir;
    std::string tables[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own directory, so the second table cannot be a leftover of the first.
        const auto out = dir.path() / ("run" + std::to_string(i));
        const BinaryRun run = RunSquadforge({"balance", "--levels", "1-3", "--seeds", "3", "--jobs", "3",
                                             "--player", "sensible", "--seed", "9", "--out", out.string()},
                                            "LANG=C", dir.path());
        // Stops here on a failed run, before its table is read.
        ASSERT_EQ(run.status, 0) << run.err;
        tables[i] = ReadWholeFile(out / "balance.csv");
        EXPECT_TRUE(std::filesystem::exists(out / "balance.png"));
        EXPECT_FALSE(std::filesystem::exists(out / "work"));  // the scratch saves are gone
        EXPECT_NE(run.out.find("sensible level   3"), std::string::npos) << run.out;
        // The band is 1-10 although the run was asked for levels 1-3, so this text is not the
        // option echoed back.
        EXPECT_NE(run.out.find("1-10"), std::string::npos) << run.out;  // the summary table
    }
    EXPECT_EQ(tables[0], tables[1]);
    // A header and three levels, each of three battles; level 1 a sure win.
    EXPECT_EQ(std::count(tables[0].begin(), tables[0].end(), '\n'), 4);
    // The leading line break ties the match to the start of a row.
    EXPECT_NE(tables[0].find("\nsensible,1,plain,1.000,3,3,0,"), std::string::npos) << tables[0];
}

}  // namespace
}  // namespace sf::testing
