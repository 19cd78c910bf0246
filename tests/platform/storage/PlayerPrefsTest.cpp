/*
 * Checks that a value in PlayerPrefs reads back under the type it was last written with, and that
 * any other typed read gives the caller's default. A table of cases writes one key in different
 * ways and runs the same reads on it. ArrayPrefs shares the database, so the tests also show how
 * the two meet: an array occupies a key, yields no single value, and is removed by the same
 * deletes.
 */
#include "platform/storage/PlayerPrefs.h"

#include "support/ScratchDir.h"
#include "platform/storage/ArrayPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

namespace sf {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The order of the members matters: db opens a file in dir, and prefs and arrays use db.
    // Destruction runs in reverse, so the database closes before its folder goes.
    testing::ScratchDir dir;
    SaveDatabase db{dir.path() / "save.db"};
    PlayerPrefs prefs{db};
    ArrayPrefs arrays{db};
};

TEST_F(PlayerPrefsTest, ValuesReadBackOnlyAsTheirOwnType) {
    // The defaults differ from the stored values, so a result tells whether the value or the
    // default came back. After SetInt("K", 42) the reads give 42, 7.5 and "def".
    struct Case {
        const char* name;
        std::function<void(PlayerPrefs&, ArrayPrefs&)> set;  // nothing set: the key is absent
        int asInt;                                           // read with default 7
        float asFloat;                                       // read with default 7.5
        std::string asString;                                // read with default "def"
    };
    const Case cases[] = {
        {"absent", nullptr, 7, 7.5f, "def"},
        {"int", [](PlayerPrefs& p, ArrayPrefs&) { p.SetInt("K", 42); }, 42, 7.5f, "def"},
        {"false flag", [](PlayerPrefs& p, ArrayPrefs&) { p.SetInt("K", -1); }, -1, 7.5f, "def"},
        {"zero", [](PlayerPrefs& p, ArrayPrefs&) { p.SetInt("K", 0); }, 0, 7.5f, "def"},
        {"int min", [](PlayerPrefs& p, ArrayPrefs&) { p.SetInt("K", INT_MIN); }, INT_MIN, 7.5f, "def"},
        {"int max", [](PlayerPrefs& p, ArrayPrefs&) { p.SetInt("K", INT_MAX); }, INT_MAX, 7.5f, "def"},
        {"float", [](PlayerPrefs& p, ArrayPrefs&) { p.SetFloat("K", 0.1f); }, 7, 0.1f, "def"},
        {"float max", [](PlayerPrefs& p, ArrayPrefs&) { p.SetFloat("K", std::numeric_limits<float>::max()); },
         7, std::numeric_limits<float>::max(), "def"},
        {"string", [](PlayerPrefs& p, ArrayPrefs&) { p.SetString("K", "5_2_1_-1_0"); }, 7, 7.5f,
         "5_2_1_-1_0"},
        {"empty string is not absent", [](PlayerPrefs& p, ArrayPrefs&) { p.SetString("K", ""); }, 7, 7.5f,
         ""},
        {"string with a zero byte",
         [](PlayerPrefs& p, ArrayPrefs&) { p.SetString("K", std::string("a\0b", 3)); }, 7, 7.5f,
         std::string("a\0b", 3)},
        {"numeric string is no int", [](PlayerPrefs& p, ArrayPrefs&) { p.SetString("K", "42"); }, 7, 7.5f,
         "42"},
        {"last type wins",
         [](PlayerPrefs& p, ArrayPrefs&) {
             // The second write replaces the type along with the value, so the 3 can no longer be
             // read as an int.
             p.SetInt("K", 3);
             p.SetString("K", "x");
         },
         7, 7.5f, "x"},
        {"int array is no value",
         [](PlayerPrefs&, ArrayPrefs& a) {
             const int values[] = {42};
             a.SetIntArray("K", values);
         },
         7, 7.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the key "K", so without this a case would start with the value of the
        // one before.
        prefs.DeleteAll();
        if (c.set) c.set(prefs, arrays);
        EXPECT_EQ(prefs.GetInt("K", 7), c.asInt);
        // The comparison is exact: 0.1f and the largest float must come back unchanged, not merely
        // close.
        EXPECT_EQ(prefs.GetFloat("K", 7.5f), c.asFloat);
        EXPECT_EQ(prefs.GetString("K", "def"), c.asString);
        // Presence does not depend on type. For the int array the three reads above give defaults,
        // yet the key counts as present.
        EXPECT_EQ(prefs.HasKey("K"), c.set != nullptr);
    }
}

TEST_F(PlayerPrefsTest, KeysAreCaseSensitive) {
    prefs.SetInt("autoPlay", 1);
    // The default -1 differs from the stored 1, so it shows that the other spelling found nothing.
    EXPECT_EQ(prefs.GetInt("AutoPlay", -1), -1);
    EXPECT_EQ(prefs.GetInt("autoPlay", -1), 1);
}

TEST_F(PlayerPrefsTest, DeletingCoversArraysOfTheSameStore) {
    const int flags[] = {1, 0, 1};
    arrays.SetIntArray("ActiveTutorial", flags);
    prefs.SetInt("Gold", 5);
    prefs.SetInt("HaveRate", 1);

    // The array was written through ArrayPrefs but is deleted here by key alone, and its neighbour
    // "Gold" has to survive.
    prefs.DeleteKey("ActiveTutorial");
    EXPECT_FALSE(prefs.HasKey("ActiveTutorial"));
    EXPECT_TRUE(arrays.GetIntArray("ActiveTutorial").empty());
    EXPECT_EQ(prefs.GetInt("Gold"), 5);

    prefs.DeleteKey("NeverSet");  // harmless
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("Gold"));
    EXPECT_FALSE(prefs.HasKey("HaveRate"));
}

}  // namespace
}  // namespace sf
