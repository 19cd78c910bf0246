/*
 * Writes int and string arrays to a database file, reads them back, and checks that an array which
 * cannot be read comes back empty. Each test gets its own scratch folder holding save.db, which
 * ArrayPrefs works on; one test also changes that database through PlayerPrefs and raw SQL.
 * Captured log lines show that damage and a refused write are reported by key.
 */
#include "platform/storage/ArrayPrefs.h"

#include "support/ScratchDir.h"
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>

namespace sf {
namespace {

class ArrayPrefsTest : public ::testing::Test {
protected:
    testing::ScratchDir dir;
    SaveDatabase db{dir.path() / "save.db"};
    ArrayPrefs arrays{db};
};

TEST_F(ArrayPrefsTest, IntArraysRoundTrip) {
    // The cases share one key, so a write must replace the array before it: the three numbers at
    // the end follow eight, and leftovers would show.
    const std::vector<std::vector<int>> cases = {{}, {1}, {1, 0, 0, 0, 0, 0, 0, 0}, {INT_MIN, -1, INT_MAX}};
    for (const auto& values : cases) {
        arrays.SetIntArray("ActiveUnlockSoldier", values);
        EXPECT_EQ(arrays.GetIntArray("ActiveUnlockSoldier"), values);
    }
}

TEST_F(ArrayPrefsTest, StringArraysRoundTrip) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"0_0_1_3_0", "5_2_1_-1_0"},
        {"", "a,b", "say \"hi\"", "back\\slash", "[1]", "new\nline", "Мечник"},
    };
    for (const auto& values : cases) {
        arrays.SetStringArray("DisposeSolider", values);
        EXPECT_EQ(arrays.GetStringArray("DisposeSolider"), values);
    }
}

TEST_F(ArrayPrefsTest, AbsentOtherTypeOrDamagedReadsEmpty) {
    PlayerPrefs prefs(db);
    prefs.SetInt("Plain", 3);
    const int ints[] = {1, 2};
    arrays.SetIntArray("Ints", ints);
    const std::vector<std::string> strings = {"a"};
    arrays.SetStringArray("Strings", strings);

    EXPECT_TRUE(arrays.GetIntArray("Absent").empty());
    EXPECT_TRUE(arrays.GetIntArray("Plain").empty());
    EXPECT_TRUE(arrays.GetIntArray("Strings").empty());
    EXPECT_TRUE(arrays.GetStringArray("Ints").empty());

    testing::LogCapture log;
    // Changes the text alone, so the row still counts as an int array, but its list is unclosed
    // and holds a string.
    ASSERT_TRUE(db.Execute("UPDATE prefs SET value = '[1, \"x\"' WHERE key = 'Ints'"));
    EXPECT_TRUE(arrays.GetIntArray("Ints").empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Ints\""), std::string::npos);
}

TEST_F(ArrayPrefsTest, StringThatIsNotUtf8IsRefusedAndTheOldArrayKept) {
    const std::vector<std::string> old = {"0_0_1_3_0"};
    arrays.SetStringArray("DisposeSolider", old);
    testing::LogCapture log;
    // The byte 0xff cannot occur in UTF-8. This one item makes the whole write fail, "ok"
    // included.
    const std::vector<std::string> bad = {"ok", "\xff\xfe"};
    arrays.SetStringArray("DisposeSolider", bad);
    EXPECT_EQ(arrays.GetStringArray("DisposeSolider"), old);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"DisposeSolider\""), std::string::npos);
}

}  // namespace
}  // namespace sf
