/*
 * Feeds short JSON texts to the tuning parsers and checks the filled tables and the reported
 * errors. A parse call takes the text, an output table and an error list, and returns whether it
 * succeeded. Calls meant to succeed are asserted, so the lines after them read a filled table.
 * Failing calls start with an empty error list and must add exactly one DataError.
 */
#include "state/data/TuningTextParser.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

TEST(TuningTextParser, CounterPairsBecomeEntriesOfTheRow) {
    BonusCounter table;
    std::vector<DataError> errors;
    // A comma separates the pairs and a dash splits kind from count, so "3-1,5-2" gives key 3 with
    // 1 and key 5 with 2. The third row shows that blanks around the numbers are accepted.
    ASSERT_TRUE(TuningTextParser::ParseBonusCounter(
        R"([{"ID": 7, "Counter": "3-1,5-2"}, {"ID": 4, "Counter": "0-2"}, {"ID": 1, "Counter": " 2 - 1 "}])",
        table, errors));
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(table.bonusCounter.size(), 3u);

    const DataCounter& first = table.bonusCounter[0];
    EXPECT_EQ(first.id, 7);  // kept as written; rows apply by position
    ASSERT_EQ(first.dataCounter.size(), 2u);
    // The kind is held twice, as the map key and as the entry's id, and the two must agree.
    EXPECT_EQ(first.dataCounter.at(3).id, 3);
    EXPECT_FLOAT_EQ(first.dataCounter.at(3).counter, 1.0f);
    EXPECT_FLOAT_EQ(first.dataCounter.at(5).counter, 2.0f);

    ASSERT_EQ(table.bonusCounter[1].dataCounter.size(), 1u);
    EXPECT_FLOAT_EQ(table.bonusCounter[1].dataCounter.at(0).counter, 2.0f);
    EXPECT_FLOAT_EQ(table.bonusCounter[2].dataCounter.at(2).counter, 1.0f);
}

TEST(TuningTextParser, BonusDamageKeepsRowOrder) {
    BonusDamage table;
    std::vector<DataError> errors;
    // Row i lands at index i of both vectors: Diff 0.3 and its bonus 0.1 both sit at index 1.
    ASSERT_TRUE(TuningTextParser::ParseBonusDamage(
        R"([{"Diff": 0.1, "Bonus Damage": 0.05}, {"Diff": 0.3, "Bonus Damage": 0.1}, {"Diff": 1, "Bonus Damage": 0}])",
        table, errors));
    EXPECT_EQ(table.diff, (std::vector<float>{0.1f, 0.3f, 1.0f}));
    EXPECT_EQ(table.damageBonus, (std::vector<float>{0.05f, 0.1f, 0.0f}));
}

TEST(TuningTextParser, OnlyTheFirstGenerationObjectCounts) {
    DataMapGeneration generation;
    std::vector<DataError> errors;
    // The second object has wrong types and lacks three keys, so an empty error list proves it was
    // skipped.
    ASSERT_TRUE(TuningTextParser::ParseDataMapGeneration(
        R"([{"LevelStart": 100, "Difficultdegree": 0.1, "Degreegrowth": 0.05, "Growthconstant": 2,
             "RandomLevel": "12,40,77"},
            {"LevelStart": "not read", "RandomLevel": 5}])",
        generation, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(generation.levelStart, 100);
    EXPECT_FLOAT_EQ(generation.difficultDegree, 0.1f);
    EXPECT_FLOAT_EQ(generation.degreeGrowth, 0.05f);
    EXPECT_FLOAT_EQ(generation.growthConstant, 2.0f);
    EXPECT_EQ(generation.levelRandom, (std::vector<int>{12, 40, 77}));
}

// Malformed texts never crash and never yield a number; each names the row and key.
TEST(TuningTextParser, MalformedTextsAreErrors) {
    struct Case {
        const char* text;
        const char* record;
        const char* field;
        // Matched as a substring, while record and field must be equal; an empty record or field
        // means the error names none.
        const char* problem;
    };
    // 99999999999 is all digits but exceeds a 32-bit int, whose top is 2147483647, so it is
    // refused instead of wrapping.
    const Case counterCases[] = {
        {R"([{"ID": 0, "Counter": "3-x"}])", "row 0", "Counter", "\"x\" is not a whole number"},
        {R"([{"ID": 0, "Counter": "3-1"}, {"ID": 1, "Counter": ""}])", "row 1", "Counter", "empty"},
        {R"([{"ID": 0, "Counter": "3-1-2"}])", "row 0", "Counter", "KIND-COUNT"},
        {R"([{"ID": 0, "Counter": "99999999999-1"}])", "row 0", "Counter", "not a whole number"},
        {R"([{"ID": 0, "Counter": 31}])", "row 0", "Counter", "must be a string"},
        {R"([{"Counter": "3-1"}])", "row 0", "ID", "missing"},
        {R"([17])", "row 0", "", "record must be an object"},
        {R"({"ID": 0})", "", "", "must be an array"},
        {R"([{"ID": 0,)", "", "", "not valid JSON"},
    };
    for (const Case& c : counterCases) {
        SCOPED_TRACE(c.text);
        BonusCounter table;
        std::vector<DataError> errors;
        EXPECT_FALSE(TuningTextParser::ParseBonusCounter(c.text, table, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "text/BonusCounter.json");
        EXPECT_EQ(errors[0].record, c.record);
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_NE(errors[0].problem.find(c.problem), std::string::npos) << errors[0].problem;
    }

    std::vector<DataError> errors;
    DataMapGeneration generation;
    // Splitting at the commas leaves an empty middle piece, which is an error and not a skipped
    // entry.
    EXPECT_FALSE(TuningTextParser::ParseDataMapGeneration(
        R"([{"LevelStart": 100, "Difficultdegree": 0.1, "Degreegrowth": 0.05, "Growthconstant": 1,
             "RandomLevel": "12,,77"}])",
        generation, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "text/DataMapGeneration.json: row 0: RandomLevel: piece \"\" is not a whole number");
}

}  // namespace
}  // namespace sf
