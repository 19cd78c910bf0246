/*
 * Checks the option rules from two sides: the built binary is run with bad values, and the check
 * functions are called directly at the edges of their ranges. The binary tests read the exit
 * status and the error text; the direct ones rely on a check answering with an empty string when
 * the text passes and with a complaint otherwise. Rows of the refusal table share one save folder,
 * inspected once after the last.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/OptionChecks.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

using Outcome = testing::BinaryRun;

// Every refused value answers with exit 2 and one line naming the command, the option, the value
// and what is allowed; nothing is saved and nothing goes to the output.
TEST(OptionChecksTest, EveryCommandRefusesBadValuesInPlainWords) {
    struct Case {
        std::vector<std::string> args;
        std::string option;
        std::string value;    // quoted in the line; empty: the value is missing
        std::string allowed;  // words from the allowed part
    };
    // These texts end at the largest int and the largest 64-bit unsigned value. The rows one above
    // each, 2147483648 and 18446744073709551616, show that a number too big is refused rather than
    // wrapped round.
    const std::string whole = "a whole number from 1 to 2147483647";
    const std::string seed = "a whole number from 0 to 18446744073709551615";
    // Among the limits, 1e39 is finite as a double yet above the largest float, about 3.4e38, and
    // is refused with the same words as inf.
    const Case cases[] = {
        {{"sim", "--level", "0"}, "--level", "0", whole},
        {{"sim", "--level", "-3"}, "--level", "-3", whole},
        {{"sim", "--level", "1.5"}, "--level", "1.5", whole},
        {{"sim", "--level", "ten"}, "--level", "ten", whole},
        {{"sim", "--level", "2147483648"}, "--level", "2147483648", whole},
        {{"sim", "--level"}, "--level", "", "no value given"},
        {{"sim", "--frames", "0"}, "--frames", "0", whole},
        {{"sim", "--max-seconds", "0"}, "--max-seconds", "0", "a number above 0"},
        {{"sim", "--max-seconds", "nan"}, "--max-seconds", "nan", "a number above 0"},
        {{"sim", "--max-seconds", "inf"}, "--max-seconds", "inf", "a number above 0"},
        {{"sim", "--max-seconds", "1e39"}, "--max-seconds", "1e39", "a number above 0"},
        {{"sim", "--seed", "-1"}, "--seed", "-1", seed},
        {{"sim", "--seed", "18446744073709551616"}, "--seed", "18446744073709551616", seed},
        {{"sim", "--input", "/no/such/script.json"}, "--input", "/no/such/script.json", "existing file"},
        {{"screenshot", "--out", "x.png", "--level", "0"}, "--level", "0", whole},
        {{"screenshot", "--out", "x.png", "--at", "-1"}, "--at", "-1", "a number of 0 or more, up to 3600"},
        {{"screenshot", "--out", "x.png", "--at", "1e9"}, "--at", "1e9", "up to 3600"},
        {{"screenshot", "--out", "x.png", "--size", "10x10"}, "--size", "10x10", "each side from 16 to 8192"},
        {{"screenshot", "--out", "x.png", "--size", "540"}, "--size", "540", "WIDTHxHEIGHT"},
        {{"screenshot", "--out", "x.png", "--seed", "x"}, "--seed", "x", seed},
        {{"play", "--seed", "1e3"}, "--seed", "1e3", seed},
        {{"--seed", "-5"}, "--seed", "-5", seed},
        {{"play", "--script", "/"}, "--script", "/", "a file"},
        {{"prefs", "set", "Gold", "1", "--type", "number"}, "--type", "number", "int, float, string"},
    };
    testing::ScratchDir scratch;
    testing::ScratchDir save;
    for (const Case& c : cases) {
        // The table is const, so a copy takes the save folder: `sim --level 0` runs as `sim
        // --save-dir DIR --level 0`. The row that starts with --seed has no command word to insert
        // it after.
        std::vector<std::string> args = c.args;
        // A save folder on every command that has one, so a slip would show as a saved file.
        if (args[0] != "--seed") args.insert(args.begin() + 1, {"--save-dir", save.path().string()});
        if (args[1] == "set") std::swap(args[0], args[1]);
        Outcome run = testing::RunSquadforge(args, "LANG=C", scratch.path());
        const std::string where = args[0] + " " + c.option + " " + c.value;
        EXPECT_EQ(run.status, OptionChecks::kBadArgument) << where << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << where << "\n" << run.out;
        const std::string line = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(line.rfind("squadforge", 0), 0u) << line;
        EXPECT_NE(line.find(c.option + ": "), std::string::npos) << line;
        if (!c.value.empty()) {
            // The value comes back in quotes exactly as typed, so 1e3 is shown as "1e3" and not as
            // 1000.
            EXPECT_NE(line.find("\"" + c.value + "\""), std::string::npos) << line;
        }
        EXPECT_NE(line.find(c.allowed), std::string::npos) << line;
    }
    // One check for all rows: a single value that slipped through and saved would leave a file
    // here.
    EXPECT_TRUE(std::filesystem::is_empty(save.path()));
}

TEST(OptionChecksTest, OtherMistakesAlsoEndWithTwoAndPointToHelp) {
    // An unknown option, a command without what it needs and an unknown command, in that order.
    const std::vector<std::string> cases[] = {{"sim", "--bogus"}, {"screenshot"}, {"fly"}};
    testing::ScratchDir scratch;
    for (const std::vector<std::string>& args : cases) {
        Outcome run = testing::RunSquadforge(args, "LANG=C", scratch.path());
        EXPECT_EQ(run.status, 2) << args[0] << "\n" << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

TEST(OptionChecksTest, TheEdgesOfEachRangePass) {
    const auto intMax = static_cast<unsigned long long>(std::numeric_limits<int>::max());
    const auto seedMax = std::numeric_limits<unsigned long long>::max();
    struct Case {
        const char* text;
        // The minimum is signed and the maximum unsigned because the rows reach from
        // -9223372036854775808 to 18446744073709551615, more than one 64-bit type can hold.
        long long min;
        unsigned long long max;
        bool passes;
    };
    // Both ends of a range count as inside it. A leading plus is accepted, but blanks, hex and a
    // lone minus are not; `-0` is zero and so below its row's minimum of 1.
    const Case whole[] = {
        {"1", 1, intMax, true},
        {"2147483647", 1, intMax, true},
        {"+7", 1, intMax, true},
        {"0", 0, seedMax, true},
        {"18446744073709551615", 0, seedMax, true},
        {"-9223372036854775808", std::numeric_limits<long long>::min(), 0, true},
        {"-0", 1, intMax, false},
        {"", 1, intMax, false},
        {" 5", 1, intMax, false},
        {"5 ", 1, intMax, false},
        {"0x10", 1, intMax, false},
        {"-", 0, seedMax, false},
        {"99999999999999999999999", 0, seedMax, false},
    };
    for (const Case& c : whole) {
        EXPECT_EQ(OptionChecks::CheckWholeNumber(c.text, c.min, c.max).empty(), c.passes)
            << '"' << c.text << '"';
    }
    EXPECT_TRUE(OptionChecks::CheckNumber("0", 0, true).empty());
    EXPECT_TRUE(OptionChecks::CheckNumber("0.001", 0, false).empty());
    // An upper limit of 3600 lets 3600 itself through and stops 3600.5.
    EXPECT_TRUE(OptionChecks::CheckNumber("3600", 0, true, 3600).empty());
    EXPECT_FALSE(OptionChecks::CheckNumber("3600.5", 0, true, 3600).empty());
    EXPECT_FALSE(OptionChecks::CheckNumber("-0.001", 0, true).empty());
    EXPECT_FALSE(OptionChecks::CheckNumber("1s", 0, true).empty());
}

TEST(OptionChecksTest, VersionPrintsTheBuildsVersion) {
    testing::ScratchDir scratch;
    Outcome run = testing::RunSquadforge({"--version"}, "LANG=C", scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("squadforge ", 0), 0u) << run.out;
    // Any digit will do, so a new version number needs no change here.
    EXPECT_NE(run.out.find_first_of("0123456789"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace sf
