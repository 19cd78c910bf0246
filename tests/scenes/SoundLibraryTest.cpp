#include "scenes/SoundLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Json.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

TEST(SoundLibraryTest, ShippedClipsLoad) {
    std::vector<DataError> errors;
    EXPECT_TRUE(SoundLibrary::Load(SQUADFORGE_ASSET_DIR, errors).has_value());
    EXPECT_TRUE(errors.empty());
}

TEST(SoundLibraryTest, EachBrokenRoleIsNamed) {
    struct Case {
        const char* name;
        void (*breakIt)(Json&);
        const char* expected;
    };
    const Case cases[] = {
        {"missing role", [](Json& j) { j["clips"].erase("winGame"); }, "data/Sound.json: clips: winGame: "},
        {"zero length", [](Json& j) { j["clips"]["towerBreak"] = 0; },
         "data/Sound.json: clips: towerBreak: "},
        {"empty list", [](Json& j) { j["soliderUIAttack"] = Json::array(); },
         "data/Sound.json: soliderUIAttack: "},
        {"bad entry", [](Json& j) { j["soliderAttacks"][1] = "long"; },
         "data/Sound.json: entry 1: soliderAttacks: "},
        {"bad weapon hit", [](Json& j) { j["weaponHit"]["LineWeapon"] = -1; },
         "data/Sound.json: weaponHit: LineWeapon: "},
    };
    for (const Case& c : cases) {
        testing::ScratchDir assets;
        std::filesystem::create_directories(assets.path() / "data");
        Json sound = *ReadJsonFile(std::filesystem::path(SQUADFORGE_ASSET_DIR) / SoundLibrary::kFile);
        c.breakIt(sound);
        std::ofstream(assets.path() / SoundLibrary::kFile) << sound.dump();
        std::vector<DataError> errors;
        EXPECT_FALSE(SoundLibrary::Load(assets.path(), errors).has_value()) << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].ToString().rfind(c.expected, 0), 0u) << errors[0].ToString();
    }
}

}  // namespace
}  // namespace sf
