/*
 * Runs the built game binary as from a shell and judges it by exit status, output, error text and
 * what it saved. A test calls Squadforge for any command, or Prefs and Dump for `prefs` on its own
 * save folder, so what one process stored is read back by another. Battles are fought by seed,
 * since the same seed, save and data must replay the same fight. The broken-content test also
 * starts the runtime in-process, to hold its error list against what the commands print.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "scenes/GameRuntime.h"
#include "support/AssetCopy.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

using Outcome = testing::BinaryRun;
using testing::EditJson;
using testing::WriteText;

// Runs the built binary with a clean locale unless `environment` says otherwise.
class CommandLineTest : public ::testing::Test {
protected:
    // LC_ALL, LC_MESSAGES and LANGUAGE can each outrank LANG, so they are unset to let the LANG
    // given here decide the language whatever the caller's shell exports.
    Outcome Squadforge(const std::vector<std::string>& args, const std::string& environment = "LANG=C") {
        return testing::RunSquadforge(args, "-u LC_ALL -u LC_MESSAGES -u LANGUAGE " + environment,
                                      scratch.path());
    }

    // The folder goes in front of the subcommand, so {"get", "Gold"} runs as `prefs --save-dir DIR
    // get Gold`.
    Outcome Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), {"prefs", "--save-dir", save.path().string()});
        return Squadforge(args);
    }

    // EXPECT records a failed run and goes on, as ASSERT cannot be used in a function that returns
    // a value. The parse still needs JSON on the output.
    Json Dump() {
        Outcome run = Prefs({"dump"});
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(run.out);
    }

    testing::ScratchDir scratch;
    testing::ScratchDir save;
};

TEST_F(CommandLineTest, SimOnANewSaveLeavesTheFirstPlayState) {
    Outcome sim = Squadforge({"sim", "--save-dir", save.path().string()}, "LANG=ru_RU.UTF-8");
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.out.find("level 1, 2400 gold, 1 card"), std::string::npos) << sim.out;

    Json state = Dump();
    EXPECT_EQ(state["DisposeSolider"], Json::array({"0_0_1_3_0"}));
    EXPECT_EQ(state["Gold"], 2400);
    EXPECT_EQ(state["Music"], 1);
    EXPECT_EQ(state["SoundFx"], 1);
    // Follows the Russian LANG given to the run; under the default LANG=C the next test finds 0.
    EXPECT_EQ(state["Language"], 1);
    EXPECT_EQ(state["IsFirstPlay"], 1);
}

TEST_F(CommandLineTest, SimStepsTheFramesAsked) {
    Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--frames", "120", "--seed", "3"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    // The count is the engine's own, so a step lost on the way shows.
    EXPECT_EQ(sim.out.rfind("sim: 120 frames at level 1, ", 0), 0u) << sim.out;
    EXPECT_EQ(Dump()["Language"], 0);
}

// Seed 5 fights each battle one way; a change in an outcome is a change in the battle to explain.
TEST_F(CommandLineTest, SimRunsAWholeBattleOfEachLevelKind) {
    struct Case {
        int level;
        const char* kind;
        const char* result;
        int record;  // the level record fought; above 100 drawn by the seed
    };
    // In the rows up to level 10 the record is the level less one, as level 8 fights record 7,
    // while level 101 drew record 92 from the seed.
    const Case cases[] = {{1, "plain", "win", 0},
                          {3, "barrier", "lose", 2},
                          {8, "watchTowers", "lose", 7},
                          {10, "tower", "lose", 9},
                          {101, "barrier", "lose", 92}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Each row starts on an empty save, so the player has just the first-play card and nothing
        // an earlier battle stored carries over.
        testing::ScratchDir fresh;
        Outcome sim = Squadforge({"sim", "--save-dir", fresh.path().string(), "--seed", "5", "--level",
                                  std::to_string(c.level), "--json"});
        ASSERT_EQ(sim.status, 0) << sim.err;
        Json outcome = Json::parse(sim.out);
        EXPECT_EQ(outcome["level"], c.level);
        EXPECT_EQ(outcome["kind"], c.kind);
        EXPECT_EQ(outcome["result"], c.result);
        EXPECT_EQ(outcome["record"], c.record);
        const bool won = outcome["result"] == "win";
        EXPECT_EQ(outcome["levelAfter"], won ? c.level + 1 : c.level);
        EXPECT_EQ(outcome["player"]["start"], 1);  // the first-play card
        // The beaten side must have nobody left, which rules out a battle cut off while both still
        // stand.
        EXPECT_EQ(won ? outcome["enemy"]["left"] : outcome["player"]["left"], 0);
        // The end screen opens 3.1 s after the end; frames count from the fight button at 1/60 s.
        const double seconds = outcome["battleSeconds"];
        EXPECT_GT(seconds, 0);
        // A lower bound: a battle of 20.4 s needs at least (20.4 + 3.1) * 60 = 1410 frames.
        EXPECT_GE(static_cast<int>(outcome["frames"]), static_cast<int>((seconds + 3.1) * 60));
        if (c.level <= 100) {
            EXPECT_EQ(outcome["difficulty"], 1.0);
        } else {
            EXPECT_GT(static_cast<double>(outcome["difficulty"]), 1.0);
        }
    }
}

// The crowd's avoidance may run on workers, but never so that their number shows in a battle: not
// in the outcome, nor in any unit's place, turn or health on any frame (the state hash). Another
// seed plays another battle, so the hash does tell battles apart.
TEST_F(CommandLineTest, SimOfTheSameSeedSaveAndDataIsTheSameOnAnyNumberOfThreads) {
    std::vector<std::string> outputs;
    // The first two runs are identical and test repetition, the third changes only the thread
    // count, and the fourth changes only the seed.
    for (auto [seed, threads] : {std::pair{"11", "1"}, {"11", "1"}, {"11", "4"}, {"12", "1"}}) {
        testing::ScratchDir fresh;
        Outcome sim = Squadforge({"sim", "--save-dir", fresh.path().string(), "--seed", seed, "--level", "102",
                                  "--army", "1_0_4_3_0,2_3_3_10_0,3_5_2_17_0", "--threads", threads, "--json",
                                  "--state-hash"});
        ASSERT_EQ(sim.status, 0) << sim.err;
        // If this text were absent, the search in the last check would give npos and substr would
        // throw.
        EXPECT_NE(sim.out.find("\nstate hash "), std::string::npos) << sim.out;
        outputs.push_back(sim.out);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], outputs[2]);
    // Just the part from `state hash` on is compared, so a difference in the JSON alone would not
    // satisfy it.
    EXPECT_NE(outputs[0].substr(outputs[0].find("state hash")), outputs[3].substr(outputs[3].find("state hash")));
}

TEST_F(CommandLineTest, SimTakesTheArmyAndStopsAtTheTimeLimit) {
    // One second is too short for these two cards to settle the battle, so the run ends as a
    // timeout, which still exits with 0.
    Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--seed", "2", "--army",
                              "4_0_2_10_0,9_3_1_-1_1", "--max-seconds", "1"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.out.find("timeout"), std::string::npos) << sim.out;
    EXPECT_NE(sim.out.find("2 cards"), std::string::npos) << sim.out;
    Json saved = Dump()["DisposeSolider"];
    // Sorted so that the check does not depend on the order in which the cards were saved.
    std::vector<std::string> cards(saved.begin(), saved.end());
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ(cards, (std::vector<std::string>{"4_0_2_10_0", "9_3_1_-1_1"}));
}

// The enemy soldiers only join in once the tower has fallen, so a win means it fell.
TEST_F(CommandLineTest, SimFightsThroughATowerWithAStrongArmy) {
    // Builds 25 cards, such as `0_0_9_0_0` and, for i = 15, `15_1_9_15_0`. The first and fourth
    // numbers both follow i because an army may not repeat either, while the second wraps round
    // after 13.
    std::string army;
    for (int i = 0; i < 25; ++i) {
        army += (i ? "," : "") + std::to_string(i) + "_" + std::to_string(i % 14) + "_9_" +
                std::to_string(i) + "_0";
    }
    Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--seed", "3", "--level", "30",
                              "--army", army, "--json"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    Json outcome = Json::parse(sim.out);
    EXPECT_EQ(outcome["kind"], "tower");
    EXPECT_EQ(outcome["result"], "win");
    EXPECT_EQ(outcome["enemy"]["left"], 0);
    EXPECT_EQ(outcome["levelAfter"], 31);
}

TEST_F(CommandLineTest, SimRefusesABadArmyAndSavesNothing) {
    // In order: too few numbers, a second entry that is no card, a second number out of range, a
    // third too high and then too low, a fourth out of range, and two cards sharing their first
    // number or their fourth. One bad card refuses the whole army.
    const char* armies[] = {"3_0_1",     "1_0_1_3_0,x", "1_99_1_3_0",          "1_0_16_3_0",
                            "1_0_0_3_0", "1_0_1_49_0",  "1_0_1_3_0,1_2_1_4_0", "1_0_1_3_0,2_2_1_3_0"};
    for (const char* army : armies) {
        Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--army", army});
        EXPECT_EQ(sim.status, 2) << army;
        EXPECT_NE(sim.err.find("--army"), std::string::npos) << sim.err;
        EXPECT_TRUE(sim.out.empty()) << sim.out;
    }
    // All the runs used this one save folder, so a single dump shows whether any of them stored
    // something.
    EXPECT_EQ(Dump(), Json::object());
}

TEST_F(CommandLineTest, PrefsSetGetAndReset) {
    struct Case {
        std::vector<std::string> set;
        std::string key;
        Json expected;
    };
    // Each row stores text under a declared type and expects that type back. Arrays split at
    // commas only, so `0_0_1_3_0,5_2_1_-1_0` gives two strings with their underscores and minus
    // sign kept.
    const Case cases[] = {
        {{"Gold", "75", "--type", "int", "--protected"}, "Gold", 75},
        {{"LevelSpeed", "12.5", "--type", "float"}, "LevelSpeed", 12.5},
        {{"Note", "a_b c", "--type", "string"}, "Note", "a_b c"},
        {{"ActiveTutorial", "1,0,1", "--type", "int-array"}, "ActiveTutorial", Json::array({1, 0, 1})},
        {{"DisposeSolider", "0_0_1_3_0,5_2_1_-1_0", "--type", "string-array"},
         "DisposeSolider",
         Json::array({"0_0_1_3_0", "5_2_1_-1_0"})},
        {{"ActiveUnlockSoldier", "", "--type", "int-array"}, "ActiveUnlockSoldier", Json::array()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        Outcome set = Prefs(args);
        ASSERT_EQ(set.status, 0) << set.err;
        Outcome get = Prefs({"get", c.key});
        ASSERT_EQ(get.status, 0) << get.err;
        // Comparing parsed JSON checks the type as well: the text "75" would not equal the number
        // 75.
        EXPECT_EQ(Json::parse(get.out), c.expected) << c.key;
        EXPECT_EQ(Dump()[c.key], c.expected) << c.key;
    }

    Outcome reset = Prefs({"reset"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(Dump(), Json::object());
}

TEST_F(CommandLineTest, PrefsRejectsBadInput) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Values that do not fit their type end with 2: a fraction for an int, nan for a float, one
    // bad element in an array. So does --protected on an int-array. Asking for a key that was
    // never saved ends with 1.
    const Case cases[] = {
        {{"set", "Gold", "ten", "--type", "int"}, 2},
        {{"set", "Gold", "1.5", "--type", "int"}, 2},
        {{"set", "LevelSpeed", "nan", "--type", "float"}, 2},
        {{"set", "ActiveTutorial", "1,x", "--type", "int-array"}, 2},
        {{"set", "ActiveTutorial", "1", "--type", "int-array", "--protected"}, 2},
        {{"get", "NeverSaved"}, 1},
    };
    for (const Case& c : cases) {
        Outcome run = Prefs(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1] << " " << c.args[2];
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(Dump(), Json::object());
}

TEST_F(CommandLineTest, ValidateAcceptsTheShippedData) {
    Outcome ok = Squadforge({"validate"});
    ASSERT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_EQ(ok.out.rfind("content ok", 0), 0u) << ok.out;
    // One newline means the verdict is the whole output, with no further lines after it.
    EXPECT_EQ(std::count(ok.out.begin(), ok.out.end(), '\n'), 1);
}

// One fault in a copy of the shipped assets: the game refuses to start and saves nothing, and
// `validate` exits 1 with the same `FILE: RECORD: FIELD: problem` lines, the first naming the fault.
TEST_F(CommandLineTest, BrokenContentStopsTheStartAndValidateNamesIt) {
    struct Case {
        std::string name;
        testing::AssetEdit edit;
        std::string error;      // start of the first line
        std::size_t lines = 0;  // 0: any number
    };
    // Edits of a single value leave the rest as shipped and must give exactly one line; files
    // replaced whole have just their first line checked. Reported levels count from 1, so
    // `levels[0]` of soldier 2 is named `kind 2 level 1`.
    std::vector<Case> cases = {
        {"counter text", WriteText("text/BonusCounter.json", R"([{"ID": 0, "Counter": "3-x"}])"),
         "text/BonusCounter.json: "},
        {"generation text",
         WriteText("text/DataMapGeneration.json",
                   R"([{"LevelStart": 100, "Difficultdegree": 0.1, "Degreegrowth": 0.03,
                        "Growthconstant": 1, "RandomLevel": "40,x"}])"),
         "text/DataMapGeneration.json: "},
        {"field", WriteText("data/Field.json", R"({"cellSize": 1})"), "data/Field.json: "},
        {"defender weapon", EditJson("data/Field.json", [](Json& j) { j["defenderWeapon"] = "Sling"; }),
         "data/Field.json: defenderWeapon: ", 1},
        {"soldier weapon",
         EditJson("data/SoldierTemplates.json", [](Json& j) { j["templates"][1]["weapon"] = "Sling"; }),
         "data/SoldierTemplates.json: template 1: weapon: ", 1},
        {"melee reach",
         EditJson("data/Soldiers.json", [](Json& j) { j["soldiers"][2]["levels"][0]["range"] = 0.3; }),
         "data/Soldiers.json: kind 2 level 1: range: ", 1},
        {"sound", WriteText("data/Sound.json", R"({"clips": {}, "soliderAttacks": [0.2]})"),
         "data/Sound.json: clips: soliderDie: "},
        {"camera field missing", EditJson("data/Camera.json", [](Json& j) { j.erase("ratioView"); }),
         "data/Camera.json: ratioView: missing", 1},
        {"camera field of a wrong type",
         EditJson("data/Camera.json", [](Json& j) { j["cameraDatas"]["Default"]["fov"] = "wide"; }),
         "data/Camera.json: cameraDatas.Default: fov: ", 1},
    };
    // Every shipped file, cut short, is refused by name: none is left unchecked.
    for (const char* folder : {"data", "text"}) {
        // Reads the real folders, so a data file added later is covered without a new row.
        for (const auto& entry : std::filesystem::directory_iterator(kAssets / folder)) {
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            // JSON closes its outer bracket at the very end, so half a file cannot parse.
            cases.push_back(
                {file + " cut short", testing::Truncate(file, entry.file_size() / 2), file + ": "});
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::AssetCopy assets(c.edit);
        testing::ScratchDir fresh;
        GameRuntime::Options options;
        options.assetRoot = assets.path();
        options.saveDir = fresh.path();
        std::vector<std::string> errors;
        // A refused start returns null and fills `errors`, which becomes the expected text for
        // both commands below.
        EXPECT_EQ(GameRuntime::Create(options, errors), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
        if (c.lines) {
            EXPECT_EQ(errors.size(), c.lines) << errors.back();
        }
        EXPECT_FALSE(std::filesystem::exists(fresh.path() / "save.db"));

        Outcome validate = Squadforge({"validate", "--data-dir", assets.path().string()});
        EXPECT_EQ(validate.status, 1);
        std::string lines;
        for (const std::string& line : errors) lines += line + "\n";
        // The entire text must match, line for line: `validate` reports on its output, while `sim`
        // below puts the same lines on the error stream.
        EXPECT_EQ(validate.out, lines);

        Outcome sim =
            Squadforge({"sim", "--save-dir", fresh.path().string(), "--data-dir", assets.path().string()});
        EXPECT_EQ(sim.status, 1);
        EXPECT_EQ(sim.err, lines);
    }
}

TEST_F(CommandLineTest, HelpSaysWhatEachCommandDoes) {
    // Each row pairs a help request with one word it must mention, for the program itself, for a
    // command and for a nested subcommand such as `prefs set`.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--help"}, "sim"},
        {{"sim", "--help"}, "--frames"},
        {{"sim", "--help"}, "--watch"},
        {{"screenshot", "--help"}, "--at"},
        {{"play", "--help"}, "--save-dir"},
        {{"validate", "--help"}, "--data-dir"},
        {{"prefs", "--help"}, "dump"},
        {{"prefs", "set", "--help"}, "--protected"},
    };
    for (const auto& [args, mention] : cases) {
        Outcome run = Squadforge(args);
        EXPECT_EQ(run.status, 0) << args.back();
        EXPECT_NE(run.out.find(mention), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace sf
