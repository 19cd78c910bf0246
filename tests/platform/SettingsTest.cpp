/*
 * Checks that settings are read by dotted path with a fallback default, that a settings file which
 * cannot be used is refused by name, and that text resources load only by plain name from their
 * own folder. The file tests write their inputs into a scratch folder first, while one test reads
 * the shipped settings.
 */
#include "platform/core/Settings.h"

#include "platform/core/TextResources.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sf {
namespace {

TEST(Settings, DottedPathsWithDefaultsForMissingOrOtherTypes) {
    const Settings settings(Json::parse(R"({
        "save": {"protectedKey": "k3y"},
        "network": {"reachable": true, "retries": 3, "timeout": 1.5, "big": 5000000000},
        "fonts": {"paths": ["/a.ttf", 7, "/b.ttf"]},
        "odd.name": 1
    })"));

    EXPECT_EQ(settings.GetString("save.protectedKey", "def"), "k3y");
    EXPECT_EQ(settings.GetString("save.missing", "def"), "def");
    // The path exists but leads to an object, so the default is returned. The next line tries to
    // go below a string and ends the same way.
    EXPECT_EQ(settings.GetString("save", "def"), "def");
    EXPECT_EQ(settings.GetString("save.protectedKey.deeper", "def"), "def");
    EXPECT_TRUE(settings.GetBool("network.reachable", false));
    EXPECT_TRUE(settings.GetBool("network.retries", true)) << "a number is not a bool";
    EXPECT_EQ(settings.GetInt("network.retries", -1), 3);
    EXPECT_EQ(settings.GetInt("network.timeout", -1), -1) << "a fraction is not an int";
    // 5000000000 is above the int maximum of 2147483647; it gives the default instead of a cut-off
    // number.
    EXPECT_EQ(settings.GetInt("network.big", -1), -1) << "out of range";
    EXPECT_EQ(settings.GetFloat("network.timeout", 0), 1.5f);
    // A whole number may be read as a float, though a fraction may not be read as an int.
    EXPECT_EQ(settings.GetFloat("network.retries", 0), 3.f);
    // The 7 is left out and the strings around it keep their order, so one wrong entry does not
    // lose the list.
    EXPECT_EQ(settings.GetStringArray("fonts.paths"), (std::vector<std::string>{"/a.ttf", "/b.ttf"}));
    EXPECT_TRUE(settings.GetStringArray("fonts.none").empty());
    EXPECT_TRUE(settings.Has("network"));
    EXPECT_FALSE(settings.Has("odd.name")) << "a dot always separates";
    EXPECT_FALSE(settings.Has(""));
}

TEST(Settings, LoadNamesTheFileWhenItCannotBeUsed) {
    testing::ScratchDir dir;
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before Load runs. One file is cut off; the other is valid JSON but a list at the top, where
    // settings need an object.
    std::ofstream(dir.path() / "broken.json") << "{\"save\": ";
    std::ofstream(dir.path() / "list.json") << "[1, 2]";
    for (const char* name : {"missing.json", "broken.json", "list.json"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(Settings::Load(dir.path() / name, &error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST(Settings, ShippedFileHoldsTheProtectedKey) {
    std::string error;
    std::optional<Settings> settings =
        Settings::Load(std::filesystem::path(SQUADFORGE_ASSET_DIR) / "settings.json", &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_GE(settings->GetString("save.protectedKey").size(), 32u);
}

TEST(TextResources, LoadsByNameAndNeverLeavesTheFolder) {
    testing::ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "text");
    std::ofstream(dir.path() / "text" / "BonusCounter.json") << "[1]";
    // This file really exists one level up, so "../secret" below is refused for its name and not
    // merely because nothing is there.
    std::ofstream(dir.path() / "secret.json") << "outside";
    const TextResources resources(dir.path() / "text");

    EXPECT_EQ(resources.Load("BonusCounter"), "[1]");
    // Capturing starts after the successful load, so the count at the end covers one missing name
    // plus the eight refused ones.
    testing::LogCapture log;
    EXPECT_FALSE(resources.Load("Missing"));
    for (const char* name : {"../secret", "a/b", "/etc/passwd", "..", "", "a.b", "x\\y", "Bonus Counter"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(resources.Load(name));
    }
    EXPECT_EQ(log.lines.size(), 9u) << "one line per refused or missing resource";
}

}  // namespace
}  // namespace sf
