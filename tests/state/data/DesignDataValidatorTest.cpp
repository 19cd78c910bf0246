/*
 * Calls DesignDataValidator directly on design data held in memory, without going through
 * ContentCheck. Most tests start from the shipped content, loaded and parsed into one struct,
 * break or shrink it, and compare the errors returned. This reaches states such as parallel lists
 * of different lengths. One test instead passes default-built data to see which parts are reported
 * as missing.
 */
#include "state/data/DesignDataValidator.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Json.h"
#include "state/data/DesignDataLoader.h"
#include "state/data/TuningTextParser.h"

namespace sf {
namespace {

// Faults the data files cannot express (the loader builds these lists in step), checked on the
// shipped content held in memory.
struct Content {
    DesignData data;
    BonusDamage bonusDamage;
    BonusCounter bonusCounter;
    DataMapGeneration generation;

    // Reads everything again on each call, so a caller may change its copy freely. The texts are
    // dereferenced without a check, so the three files must exist.
    static Content Shipped() {
        Content c;
        std::vector<DataError> errors;
        const std::filesystem::path root = SQUADFORGE_ASSET_DIR;
        // If loading fails, empty data takes its place and the test goes on; the errors collected
        // are caught by the expectation below.
        c.data = DesignDataLoader::Load(root, errors).value_or(DesignData{});
        TuningTextParser::ParseBonusDamage(*ReadTextFile(root / "text/BonusDamageUser.json"), c.bonusDamage,
                                           errors);
        TuningTextParser::ParseBonusCounter(*ReadTextFile(root / "text/BonusCounter.json"), c.bonusCounter,
                                            errors);
        TuningTextParser::ParseDataMapGeneration(*ReadTextFile(root / "text/DataMapGeneration.json"),
                                                 c.generation, errors);
        // One list gathers the errors of the loader and all three parsers. A failure here is
        // recorded, but the content is still returned.
        EXPECT_TRUE(errors.empty());
        return c;
    }

    std::vector<DataError> Validate() const {
        return DesignDataValidator::Validate(data, bonusDamage, bonusCounter, generation);
    }
};

TEST(DesignDataValidator, FaultsOutsideTheFiles) {
    struct Case {
        const char* name;
        std::function<void(Content&)> mutate;
        DataError expected;  // `problem` is a substring
    };
    // Each edit shortens or spoils one list and leaves its partner alone. Dropping the last of 7
    // bonuses, for example, leaves "6 bonuses for 7 thresholds".
    const Case cases[] = {
        {"level lists short of kinds",
         [](Content& c) { c.data.dataUpgradeSoldier.dataUpgradeSoldiers.pop_back(); },
         {"data/Soldiers.json", "", "levels", "13 level lists for 14 soldier kinds"}},
        {"bonus lists of unequal length",
         [](Content& c) { c.bonusDamage.damageBonus.pop_back(); },
         {"text/BonusDamageUser.json", "", "Bonus Damage", "6 bonuses for 7 thresholds"}},
        {"negative counter",
         [](Content& c) { c.bonusCounter.bonusCounter[3].dataCounter[1].counter = -1.0f; },
         {"text/BonusCounter.json", "row 3", "Counter", "negative"}},
        {"counter row without pairs",
         [](Content& c) { c.bonusCounter.bonusCounter[3].dataCounter.clear(); },
         {"text/BonusCounter.json", "row 3", "Counter", "no KIND-COUNT pair"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content = Content::Shipped();
        c.mutate(content);
        std::vector<DataError> errors = content.Validate();
        // Must be fatal, since the lines below read errors[0]. The message guards against an empty
        // list for the same reason. A failure ends the whole test, so later cases do not run.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].ToString());
        EXPECT_EQ(errors[0].file, c.expected.file);
        EXPECT_EQ(errors[0].record, c.expected.record);
        EXPECT_EQ(errors[0].field, c.expected.field);
        EXPECT_NE(errors[0].problem.find(c.expected.problem), std::string::npos) << errors[0].ToString();
    }
}

TEST(DesignDataValidator, EmptyContentNamesWhatIsMissing) {
    std::vector<DataError> errors = DesignDataValidator::Validate({}, {}, {}, {});
    std::vector<std::string> lines;
    for (const DataError& e : errors) lines.push_back(e.ToString());
    // Each line must appear in full, in any order. Further errors are allowed, as the number of
    // errors is not compared.
    for (const char* expected :
         {"data/Soldiers.json: soldiers: holds no soldier kind; kind 0 is the starting soldier",
          "data/DataAllLevel.json: dataLevels: has 0 levels; the campaign needs at least 100",
          "data/Economy.json: goldRollCard: is empty; the first rolls are priced from it",
          "data/Economy.json: goldWinLevel: has 0 entries; campaign levels 1..99 need at least 99",
          "data/Economy.json: probabilityRollCards: is empty; every roll uses offer 0",
          "text/BonusDamageUser.json: Diff: the table is empty; the battle needs one row at least",
          "text/DataMapGeneration.json: row 0: RandomLevel: is empty; generated levels draw from it"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

TEST(DesignDataValidator, TowersNeedTheDefenderKind) {
    Content content = Content::Shipped();
    DesignData& data = content.data;
    // Keep one kind everywhere; cards that named other kinds go too.
    data.infoGeneralSoldier.dataCharacters.resize(1);
    // The lists per kind are cut to the same length, because a mismatch between them would be
    // reported as well and hide the one error this test is about.
    data.dataUpgradeSoldier.dataUpgradeSoldiers.resize(1);
    data.soldierTemplates.templates.resize(1);
    content.bonusCounter.bonusCounter.resize(1);
    // The row that stays must hold at least one pair and may name existing kinds only, so it is
    // replaced by a single pair for kind 0.
    content.bonusCounter.bonusCounter[0].dataCounter = {{0, Counter(0, 1)}};
    for (DataLevel& level : data.dataLevelCampaign.dataAllLevel.dataLevels) {
        // Cards are moved to kind 0 instead of being removed, so levels that need an enemy army
        // keep one. What remains is the need for kind 1, which tower defenders use.
        for (DisposeSolider& card : level.disposeSoliders) card.idSolider = 0;
    }
    std::vector<DataError> errors = content.Validate();
    ASSERT_EQ(errors.size(), 1u) << errors[0].ToString();
    EXPECT_EQ(errors[0].ToString(),
              "data/Soldiers.json: soldiers: tower defenders fight with the stats of kind 1 at level 1, "
              "which does not "
              "exist");
}

}  // namespace
}  // namespace sf
