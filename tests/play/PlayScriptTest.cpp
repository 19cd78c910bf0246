/*
 * Checks how JSON steps become ScriptStep values and how bad ones are refused, without starting a
 * game. One test parses a script with every kind of step and looks at the fields each one fills;
 * another feeds in one mistake at a time and looks for the message. Parse takes JSON that has
 * already been read, while Load starts from a file and must also cope with text that is not JSON.
 */
#include <gtest/gtest.h>

#include "app/PlayScript.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

// For scripts that are valid JSON but hold wrong steps. Json::parse throws on broken JSON before
// PlayScript sees it, so that case goes through Load in the last test.
std::optional<std::vector<ScriptStep>> Parse(const char* text, std::string& error) {
    return PlayScript::Parse(Json::parse(text), error);
}

TEST(PlayScriptTest, ReadsEveryOpAndTargetForm) {
    testing::ScratchDir folder;
    // The path lies in a folder that exists, because the parser refuses an "out" whose folder is
    // missing, as a row of the refusal table shows.
    const std::string out = (folder.path() / "x").string();
    const Json script = Json::parse(R"([
        {"op": "tap", "on": "UIManager.PressedFightBtn"},
        {"op": "tap", "cell": 48},
        {"op": "tap", "at": [270, 480.5]},
        {"op": "hold", "cell": 3, "seconds": 0.5},
        {"op": "drag", "from": {"cell": 3}, "to": {"at": [10, 20]}, "seconds": 0.25, "hold": 0.2},
        {"op": "wait", "seconds": 2},
        {"op": "waitFor", "visible": "winPanel", "seconds": 10},
        {"op": "waitFor", "scene": "Game", "seconds": 30},
        {"op": "key", "name": "Escape"}
    ])");
    // These steps are appended because their paths are known only at run time. The literal holds
    // steps 0 to 8, so the ones added here are 9 to 12.
    Json full = script;
    full.push_back({{"op", "shot"}, {"out", out + ".png"}, {"size", "270x480"}});
    full.push_back({{"op", "shot"}, {"out", out + ".png"}});
    full.push_back({{"op", "dump"}, {"out", out + ".json"}});
    full.push_back({{"op", "tap"}, {"on", "TestAdvertUI.PressedCloseBtn"}, {"ifShown", true}});
    std::string error;
    auto steps = PlayScript::Parse(full, error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 13u);
    const auto& s = *steps;
    EXPECT_EQ(s[0].target.Describe(), "on \"UIManager.PressedFightBtn\"");
    EXPECT_EQ(s[1].target.form->key, "cell");
    // Describe prints the value as compact JSON, so the space written after the comma in the
    // script is gone.
    EXPECT_EQ(s[2].target.Describe(), "at [270,480.5]");
    EXPECT_EQ(s[3].op, ScriptStep::Op::Hold);
    EXPECT_FLOAT_EQ(s[3].seconds, 0.5f);
    // A drag keeps its "from" in target, the field other steps use for their only target, and its
    // "to" in a field of its own. Its "hold" is likewise kept apart from the seconds of the move.
    EXPECT_EQ(s[4].target.form->key, "cell");
    EXPECT_EQ(s[4].to.form->key, "at");
    EXPECT_FLOAT_EQ(s[4].holdSeconds, 0.2f);
    // The name field is shared: a waitFor stores what it waits for there and a key step its key.
    // waitForScene tells whether a waitFor means a scene or a visible object.
    EXPECT_EQ(s[6].name, "winPanel");
    EXPECT_FALSE(s[6].waitForScene);
    EXPECT_TRUE(s[7].waitForScene);
    EXPECT_EQ(s[8].name, "Escape");
    EXPECT_EQ(s[9].width, 270);
    EXPECT_EQ(s[9].height, 480);
    EXPECT_EQ(s[10].width, 0);  // the screen's size
    EXPECT_EQ(s[11].out, out + ".json");
    EXPECT_FALSE(s[0].ifShown);
    EXPECT_TRUE(s[12].ifShown);
}

TEST(PlayScriptTest, RefusesMalformedStepsNamingTheStepAndTheProblem) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each row pairs a script with a part of its message. Cells run from 0 to 48, so 49 is the
    // first number past the end, and 1.5 shows that fractions are not rounded. "ifShown" is
    // accepted on a tap but is an unknown field on a hold.
    const Case cases[] = {
        {R"({"op": "tap"})", "must be a JSON array"},
        {R"([{"op": "wait", "seconds": 1}, "tap"])", "step 1: must be an object with an \"op\""},
        {R"([{"op": "jump"}])", "step 0: unknown op \"jump\" (expected tap, hold,"},
        {R"([{"op": "tap"}])", "step 0: needs a target: \"on\" or \"cell\" or \"at\""},
        {R"([{"op": "tap", "on": "a", "cell": 2}])", "step 0: names two targets"},
        {R"([{"op": "tap", "on": 3}])", "step 0: \"on\" must be an object's name"},
        {R"([{"op": "tap", "cell": 49}])", "step 0: \"cell\" must be a whole number 0 ... 48"},
        {R"([{"op": "tap", "cell": 1.5}])", "\"cell\" must be a whole number"},
        {R"([{"op": "tap", "at": [1]}])", "step 0: \"at\" must be two numbers"},
        {R"([{"op": "tap", "on": "a", "seconds": 1}])", "step 0: unknown field \"seconds\""},
        {R"([{"op": "hold", "on": "a"}])", "step 0: needs \"seconds\""},
        {R"([{"op": "tap", "on": "a", "ifShown": 1}])", "\"ifShown\" must be true or false"},
        {R"([{"op": "hold", "on": "a", "seconds": 1, "ifShown": true}])", "unknown field \"ifShown\""},
        {R"([{"op": "wait", "seconds": -1}])", "\"seconds\" must be a number of 0 or more"},
        {R"([{"op": "wait", "seconds": "2"}])", "\"seconds\" must be a number of 0 or more"},
        {R"([{"op": "drag", "from": {"cell": 1}, "seconds": 1}])", "step 0: needs \"to\""},
        {R"([{"op": "drag", "from": "a", "to": {"cell": 1}, "seconds": 1}])", "\"from\" must be a target object"},
        {R"([{"op": "drag", "from": {"cell": 1, "x": 2}, "to": {"cell": 1}, "seconds": 1}])",
         "\"from\" has an unknown field \"x\""},
        {R"([{"op": "drag", "from": {"cell": 1}, "to": {"cell": 2}, "seconds": 1, "hold": -0.1}])",
         "\"hold\" must be a number of 0 or more"},
        {R"([{"op": "waitFor", "seconds": 1}])", "needs either \"visible\""},
        {R"([{"op": "waitFor", "visible": "", "seconds": 1}])", "\"visible\" must be a non-empty string"},
        {R"([{"op": "key", "name": "Q"}])", "step 0: no key \"Q\" (known: Escape)"},
        {R"([{"op": "shot", "size": "10x10"}])", "step 0: needs \"out\""},
        {R"([{"op": "shot", "out": "/nonexistent-folder/a.png"}])", "no folder /nonexistent-folder"},
        {R"([{"op": "shot", "out": "a.png", "size": "540"}])", "\"size\" \"540\" is not WxH"},
        {R"([{"op": "dump"}])", "step 0: needs \"out\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.script, error)) << c.script;
        // A search for part of the message, so a row may leave out the step number or the tail of
        // a long list.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << "\n  gave: " << error;
    }
}

TEST(PlayScriptTest, ANotJsonFileIsRefusedNamingTheFile) {
    testing::ScratchDir folder;
    const auto file = folder.path() / "s.json";
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before Load opens it.
    std::ofstream(file) << "[{\"op\": \"tap\",";
    std::string error;
    EXPECT_FALSE(PlayScript::Load(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace sf
