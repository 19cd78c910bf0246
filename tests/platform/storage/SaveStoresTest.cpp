/*
 * Fills the plain, protected and array stores that share one database, damages one protected row
 * with raw SQL, and compares the combined listing with a table of expected entries. The table
 * fixes the order, the type, which store an entry came from and how its value is dumped as JSON.
 * At the end everything is deleted and both the listing and a single read must come back empty.
 */
#include "platform/storage/SaveStores.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

TEST(SaveStores, ListsEveryStoreDecodedInKeyOrder) {
    testing::ScratchDir dir;
    SaveStores stores(dir.path() / "nested", "passphrase");
    EXPECT_EQ(stores.database().file(), dir.path() / "nested" / "save.db");

    stores.prefs().SetInt("IsFirstPlay", 1);
    stores.prefs().SetFloat("LevelSpeed", 12.5f);
    stores.prefs().SetString("Note", "hi");
    stores.protectedPrefs().SetInt("Gold", 2400);
    stores.protectedPrefs().SetFloat("DifficultDegree", 0.25f);
    stores.protectedPrefs().SetString("Gold2", "x");
    stores.protectedPrefs().SetInt("Broken", 1);
    stores.protectedPrefs().SetInt("Note", 3);  // the same name in both stores
    const std::vector<std::string> cards = {"0_0_1_3_0"};
    stores.arrays().SetStringArray("DisposeSolider", cards);
    const int flags[] = {1, 0, 0};
    stores.arrays().SetIntArray("ActiveTutorial", flags);
    // The row has to exist before it can be damaged, so it is stored normally first. Its key and
    // type stay intact, which is why the listing still reports an Int, with readable false and a
    // null value.
    ASSERT_TRUE(stores.database().Execute("UPDATE protected_prefs SET sealed = X'00' WHERE key = 'Broken'"));

    struct Expected {
        const char* key;
        PrefType type;
        bool isProtected;
        bool readable;
        const char* value;
    };
    const Expected expected[] = {
        {"ActiveTutorial", PrefType::IntArray, false, true, "[1,0,0]"},
        {"Broken", PrefType::Int, true, false, "null"},
        {"DifficultDegree", PrefType::Float, true, true, "0.25"},
        {"DisposeSolider", PrefType::StringArray, false, true, "[\"0_0_1_3_0\"]"},
        {"Gold", PrefType::Int, true, true, "2400"},
        {"Gold2", PrefType::String, true, true, "\"x\""},
        {"IsFirstPlay", PrefType::Int, false, true, "1"},
        {"LevelSpeed", PrefType::Float, false, true, "12.5"},
        {"Note", PrefType::String, false, true, "\"hi\""},
        {"Note", PrefType::Int, true, true, "3"},
    };
    testing::LogCapture log;
    const std::vector<SavedEntry> entries = stores.Entries();
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_EQ(entries[i].type, expected[i].type);
        EXPECT_EQ(entries[i].isProtected, expected[i].isProtected);
        EXPECT_EQ(entries[i].readable, expected[i].readable);
        EXPECT_EQ(entries[i].value.dump(), expected[i].value);
    }

    stores.DeleteAll();
    EXPECT_TRUE(stores.Entries().empty());
    // A deleted key reads as 0, not as the 2400 stored above.
    EXPECT_EQ(stores.protectedPrefs().GetInt("Gold"), 0);
}

}  // namespace
}  // namespace sf
