/*
 * Checks that the interface layout file loads and that each bad or absent value is reported by its
 * place in the file. The shipped text is parsed, changed in memory and handed back to Parse as
 * text, so no scratch files are needed.
 */
#include "scenes/InterfaceLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Json.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// Returns the raw text so that each case can parse a fresh copy. If the file cannot be opened the
// text is empty, and Json::parse throws.
std::string ShippedText() {
    std::ifstream in(kAssets / InterfaceLayoutLoader::kFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InterfaceLayoutTest, ShippedFileLoads) {
    std::vector<DataError> errors;
    std::optional<InterfaceLayout> layout = InterfaceLayoutLoader::Load(kAssets, errors);
    ASSERT_TRUE(layout) << (errors.empty() ? "" : errors.front().ToString());
    EXPECT_GE(layout->amountLevelObj, 1);
    EXPECT_GT(layout->timeAutoSpawn, 0);
    EXPECT_EQ(layout->stateLevel[2], *InterfaceLayoutLoader::ParseColor("#4CC45A"));
}

TEST(InterfaceLayoutTest, EveryBrokenValueIsNamed) {
    struct Case {
        const char* pointer;  // JSON pointer of the value replaced
        Json value;
        const char* error;
    };
    // Several values sit right on a limit: 0 where at least 1 is needed, a height of 0 beside a
    // good width, a colour one digit short.
    const Case cases[] = {
        {"/shell/amountLevelObj", 0, "data/Interface.json: shell: amountLevelObj: must be at least 1"},
        {"/shell/timeAutoSpawn", -1, "data/Interface.json: shell: timeAutoSpawn: must be above 0"},
        {"/stateLevel/playing", "gold", "data/Interface.json: stateLevel: playing: must be a colour"},
        {"/colors/panel", "#12345", "data/Interface.json: colors: panel: must be a colour"},
        {"/sizes/fightButton", Json::array({440, 0}),
         "data/Interface.json: sizes: fightButton: must be two numbers above 0"},
        {"/coinScatter/topRight", Json::array({-300, 0}),
         "data/Interface.json: coinScatter: topRight: must lie above and to the right of botLeft"},
        {"/sizes", Json::array(), "data/Interface.json: sizes: must be an object"},
    };
    for (const Case& c : cases) {
        Json root = Json::parse(ShippedText());
        // The pointer reaches a nested value or a whole record, and replaces it in this case's
        // copy only.
        root[Json::json_pointer(c.pointer)] = c.value;
        std::vector<DataError> errors;
        EXPECT_FALSE(InterfaceLayoutLoader::Parse(root.dump(), errors)) << c.pointer;
        ASSERT_EQ(errors.size(), 1u) << c.pointer;
        EXPECT_EQ(errors[0].ToString().rfind(c.error, 0), 0u) << errors[0].ToString();
    }
}

// Both faults must come out of one Parse call. An absent record gives a single error, not one for
// each key inside it, and shell is reported before coinScatter although it was damaged second.
TEST(InterfaceLayoutTest, MissingRecordAndKeyAreReported) {
    Json root = Json::parse(ShippedText());
    root.erase("coinScatter");
    root["shell"].erase("timeAutoSpawn");
    std::vector<DataError> errors;
    EXPECT_FALSE(InterfaceLayoutLoader::Parse(root.dump(), errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].ToString(), "data/Interface.json: shell: timeAutoSpawn: is missing");
    EXPECT_EQ(errors[1].ToString(), "data/Interface.json: coinScatter: is missing");
}

}  // namespace
}  // namespace sf
