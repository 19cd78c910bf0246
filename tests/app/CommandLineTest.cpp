#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

using Outcome = testing::BinaryRun;

// Runs the built binary with a clean locale unless `environment` says otherwise.
class CommandLineTest : public ::testing::Test {
protected:
    Outcome Squadforge(const std::vector<std::string>& args, const std::string& environment = "LANG=C") {
        return testing::RunSquadforge(args, "-u LC_ALL -u LC_MESSAGES -u LANGUAGE " + environment,
                                      scratch.path());
    }

    Outcome Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), {"prefs", "--save-dir", save.path().string()});
        return Squadforge(args);
    }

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
    EXPECT_EQ(state["Language"], 1);
    EXPECT_EQ(state["IsFirstPlay"], 1);
}

TEST_F(CommandLineTest, SimStepsTheFramesAsked) {
    Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--frames", "120", "--seed", "3"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.out.find("120 frames"), std::string::npos) << sim.out;
    EXPECT_EQ(Dump()["Language"], 0);
}

TEST_F(CommandLineTest, SimRunsAWholeBattleOfEachLevelKind) {
    struct Case {
        int level;
        const char* kind;  // nullptr: drawn by the seed
    };
    const Case cases[] = {{1, "plain"}, {3, "barrier"}, {8, "watchTowers"}, {10, "tower"}, {101, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        testing::ScratchDir fresh;
        Outcome sim = Squadforge({"sim", "--save-dir", fresh.path().string(), "--seed", "5", "--level",
                                  std::to_string(c.level), "--json"});
        ASSERT_EQ(sim.status, 0) << sim.err;
        Json outcome = Json::parse(sim.out);
        EXPECT_EQ(outcome["level"], c.level);
        const std::string kind = outcome["kind"];
        if (c.kind) {
            EXPECT_EQ(kind, c.kind);
        }
        EXPECT_TRUE(kind == "plain" || kind == "barrier" || kind == "watchTowers" || kind == "tower") << kind;
        const std::string result = outcome["result"];
        EXPECT_TRUE(result == "win" || result == "lose") << result;
        EXPECT_EQ(outcome["levelAfter"], result == "win" ? c.level + 1 : c.level);
        EXPECT_EQ(outcome["player"]["start"], 1);  // the first-play card
        EXPECT_EQ(result == "win" ? outcome["enemy"]["left"] : outcome["player"]["left"], 0);
        // The end screen opens 3.1 s after the end; frames count from the fight button at 1/60 s.
        const double seconds = outcome["battleSeconds"];
        EXPECT_GT(seconds, 0);
        EXPECT_GE(static_cast<int>(outcome["frames"]), static_cast<int>((seconds + 3.1) * 60));
        if (c.level <= 100) {
            EXPECT_EQ(outcome["record"], c.level - 1);
            EXPECT_EQ(outcome["difficulty"], 1.0);
        } else {
            EXPECT_GT(static_cast<double>(outcome["difficulty"]), 1.0);
        }
    }
}

TEST_F(CommandLineTest, SimOfTheSameSeedSaveAndDataIsTheSame) {
    std::vector<std::string> outputs;
    for (int run = 0; run < 2; ++run) {
        testing::ScratchDir fresh;
        Outcome sim = Squadforge({"sim", "--save-dir", fresh.path().string(), "--seed", "11", "--level",
                                  "102", "--army", "1_0_4_3_0,2_3_3_10_0,3_5_2_17_0", "--json"});
        ASSERT_EQ(sim.status, 0) << sim.err;
        outputs.push_back(sim.out);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST_F(CommandLineTest, SimTakesTheArmyAndStopsAtTheTimeLimit) {
    Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--seed", "2", "--army",
                              "4_0_2_10_0,9_3_1_-1_1", "--max-seconds", "1"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.out.find("timeout"), std::string::npos) << sim.out;
    EXPECT_NE(sim.out.find("2 cards"), std::string::npos) << sim.out;
    Json saved = Dump()["DisposeSolider"];
    std::vector<std::string> cards(saved.begin(), saved.end());
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ(cards, (std::vector<std::string>{"4_0_2_10_0", "9_3_1_-1_1"}));
}

// The enemy soldiers only join in once the tower has fallen, so a win means it fell.
TEST_F(CommandLineTest, SimFightsThroughATowerWithAStrongArmy) {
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
    const char* armies[] = {"3_0_1",     "1_0_1_3_0,x", "1_99_1_3_0",          "1_0_16_3_0",
                            "1_0_0_3_0", "1_0_1_49_0",  "1_0_1_3_0,1_2_1_4_0", "1_0_1_3_0,2_2_1_3_0"};
    for (const char* army : armies) {
        Outcome sim = Squadforge({"sim", "--save-dir", save.path().string(), "--army", army});
        EXPECT_EQ(sim.status, 2) << army;
        EXPECT_NE(sim.err.find("--army"), std::string::npos) << sim.err;
        EXPECT_TRUE(sim.out.empty()) << sim.out;
    }
    EXPECT_EQ(Dump(), Json::object());
}

TEST_F(CommandLineTest, PrefsSetGetAndReset) {
    struct Case {
        std::vector<std::string> set;
        std::string key;
        Json expected;
    };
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

TEST_F(CommandLineTest, ValidateAcceptsTheShippedDataAndNamesEachProblem) {
    Outcome ok = Squadforge({"validate"});
    ASSERT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_EQ(ok.out.rfind("content ok", 0), 0u) << ok.out;
    EXPECT_EQ(std::count(ok.out.begin(), ok.out.end(), '\n'), 1);

    testing::ScratchDir assets;
    std::filesystem::copy(kAssets, assets.path(), std::filesystem::copy_options::recursive);
    std::ofstream(assets.path() / "text" / "DataMapGeneration.json")
        << R"([{"LevelStart": 100, "Difficultdegree": 0.1, "Degreegrowth": 0.03, "Growthconstant": 1,
               "RandomLevel": "40,x"}])";
    Outcome broken = Squadforge({"validate", "--data-dir", assets.path().string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out.rfind("text/DataMapGeneration.json: ", 0), 0u) << broken.out;

    // The game refuses to start on the same data, with the same lines.
    Outcome sim =
        Squadforge({"sim", "--save-dir", save.path().string(), "--data-dir", assets.path().string()});
    EXPECT_EQ(sim.status, 1);
    EXPECT_EQ(sim.err, broken.out);
}

TEST_F(CommandLineTest, HelpSaysWhatEachCommandDoes) {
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

namespace sf {
namespace {

TEST_F(CommandLineTest, ValidateAlsoChecksTheSceneData) {
    testing::ScratchDir assets;
    std::filesystem::copy(kAssets, assets.path(), std::filesystem::copy_options::recursive);
    std::ofstream(assets.path() / "data" / "Sound.json") << R"({"clips": {}, "soliderAttacks": [0.2]})";
    Outcome broken = Squadforge({"validate", "--data-dir", assets.path().string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("data/Sound.json: clips: soliderDie: "), std::string::npos) << broken.out;
    EXPECT_EQ(broken.out.find("content ok"), std::string::npos);
}

}  // namespace
}  // namespace sf
