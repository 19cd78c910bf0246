/*
 * Checks that ProtectedPrefs stores values sealed under a passphrase and opens them again only
 * with the same passphrase, key name and type. The tests write through one object, then read
 * through a second connection, search the raw bytes on disk, or alter the protected_prefs rows
 * with SQL. A value that does not open reads as the default, counts as absent and is logged once,
 * while asking for the wrong type is silent. Each log capture begins after the damage is done, so
 * it holds just what the reads report.
 */
#include "platform/storage/ProtectedPrefs.h"

#include "support/ScratchDir.h"
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace sf {
namespace {

using testing::LogCapture;

constexpr const char* kKey = "a long passphrase for the tests";

class ProtectedPrefsTest : public ::testing::Test {
protected:
    // Exactly one log line, and it names the key.
    static void ExpectOneLineNaming(const LogCapture& log, const std::string& key) {
        // Guards the access to lines[0] below. A failed ASSERT leaves this helper, not the test
        // that called it.
        ASSERT_EQ(log.lines.size(), 1u);
        // The quotes are part of the search, so a longer key that merely contains this name does
        // not match.
        EXPECT_NE(log.lines[0].find("\"" + key + "\""), std::string::npos) << log.lines[0];
    }

    testing::ScratchDir dir;
    SaveDatabase db{dir.path() / "save.db"};
    ProtectedPrefs sealed{db, kKey};
};

TEST_F(ProtectedPrefsTest, ValuesRoundTripAndOtherTypesReadAbsent) {
    sealed.SetInt("Gold", 2400);
    sealed.SetInt("Music", -1);
    sealed.SetInt("Low", INT_MIN);
    sealed.SetFloat("DifficultDegree", 0.35f);
    sealed.SetString("Name", "");
    sealed.SetString("Text", "Мечник, \"5_2\"");

    // Read through a second connection: the values are committed and open under the same key.
    SaveDatabase other(db.file());
    ProtectedPrefs reading(other, kKey);
    EXPECT_EQ(reading.GetInt("Gold"), 2400);
    EXPECT_EQ(reading.GetInt("Music"), -1);
    EXPECT_EQ(reading.GetInt("Low"), INT_MIN);
    EXPECT_EQ(reading.GetFloat("DifficultDegree"), 0.35f);
    EXPECT_EQ(reading.GetString("Name", "def"), "");
    EXPECT_EQ(reading.GetString("Text"), "Мечник, \"5_2\"");
    EXPECT_EQ(reading.GetInt("LevelPlay", 1), 1);

    // The values are intact but of another type, so the defaults come back and nothing may be
    // logged.
    LogCapture log;
    EXPECT_EQ(reading.GetFloat("Gold", 9.f), 9.f);
    EXPECT_EQ(reading.GetString("Gold", "def"), "def");
    EXPECT_EQ(reading.GetInt("DifficultDegree", 9), 9);
    EXPECT_TRUE(log.lines.empty()) << "a type mismatch is not damage";

    EXPECT_TRUE(reading.HasKey("Gold"));
    // Deleted through one connection and looked up through the other, so sealed must notice a
    // change it did not make.
    reading.DeleteKey("Gold");
    EXPECT_FALSE(sealed.HasKey("Gold"));
    reading.DeleteAll();
    EXPECT_FALSE(sealed.HasKey("Text"));
}

TEST_F(ProtectedPrefsTest, PlainValuesNeverReachTheDisk) {
    const std::string secret = "PlainSecretValue";
    const int gold = 987654321;
    unsigned char goldBytes[sizeof gold];
    // Copies the int as it lies in memory, so the search below also covers the number in binary
    // form and not just as digits.
    std::memcpy(goldBytes, &gold, sizeof gold);
    sealed.SetString("SecretName", secret);
    sealed.SetInt("Gold", gold);

    const std::string bytes = dir.AllBytes();
    // Key names are stored readable. Finding this one proves that the bytes searched include the
    // saved rows; without it the three searches below could pass on nothing.
    ASSERT_NE(bytes.find("SecretName"), std::string::npos) << "the search does not see the saved rows";
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    EXPECT_EQ(bytes.find("987654321"), std::string::npos);
    EXPECT_EQ(bytes.find(std::string(reinterpret_cast<char*>(goldBytes), sizeof gold)), std::string::npos);
}

TEST_F(ProtectedPrefsTest, DamagedValueReadsAsDefaultWithOneLine) {
    const char* damage[] = {
        // the last byte of the tag flipped
        "UPDATE protected_prefs SET sealed = CAST(substr(sealed, 1, length(sealed) - 1) || "
        "CASE WHEN substr(sealed, -1) = X'00' THEN X'01' ELSE X'00' END AS BLOB) WHERE key = 'Gold'",
        "UPDATE protected_prefs SET sealed = substr(sealed, 1, 10) WHERE key = 'Gold'",
        "UPDATE protected_prefs SET sealed = X'' WHERE key = 'Gold'",
        // claimed to be a float: the type is sealed in, so it still does not open
        "UPDATE protected_prefs SET type = 1 WHERE key = 'Gold'",
        "UPDATE protected_prefs SET type = 77 WHERE key = 'Gold'",
    };
    for (const char* sql : damage) {
        SCOPED_TRACE(sql);
        // Seals a sound value again for each statement, so one kind of damage does not carry over
        // into the next.
        sealed.SetInt("Gold", 2400);
        ASSERT_TRUE(db.Execute(sql));
        LogCapture log;
        EXPECT_EQ(sealed.GetInt("Gold", -5), -5);
        EXPECT_EQ(sealed.GetFloat("Gold", -5.f), -5.f);
        // The row is still in the table, but a value that does not open counts as absent.
        EXPECT_FALSE(sealed.HasKey("Gold"));
        // Two reads and a HasKey have met the same damaged value by now, and together they may log
        // one line.
        ExpectOneLineNaming(log, "Gold");
    }
}

TEST_F(ProtectedPrefsTest, ValueOpensOnlyUnderItsOwnKeyAndKeyName) {
    sealed.SetInt("Gold", 2400);
    // Copies the sealed bytes unchanged to another key name. They were sealed for "Gold", so under
    // "LevelPlay" they must not open and the default 1 comes back.
    ASSERT_TRUE(
        db.Execute("INSERT INTO protected_prefs SELECT 'LevelPlay', type, sealed FROM protected_prefs "
                   "WHERE key = 'Gold'"));
    {
        LogCapture log;
        EXPECT_EQ(sealed.GetInt("LevelPlay", 1), 1);
        ExpectOneLineNaming(log, "LevelPlay");
    }
    {
        LogCapture log;
        // A second object on the same database with another passphrase; with no default given, the
        // failed read returns 0.
        ProtectedPrefs otherKey(db, "some other passphrase");
        EXPECT_EQ(otherKey.GetInt("Gold"), 0);
        ExpectOneLineNaming(log, "Gold");
    }
    // The failed attempts above must leave the row as it was, so the right passphrase still opens
    // it.
    EXPECT_EQ(sealed.GetInt("Gold"), 2400);
}

TEST_F(ProtectedPrefsTest, RewritingAValueThatDidNotOpenHealsIt) {
    sealed.SetInt("Gold", 2400);
    ASSERT_TRUE(db.Execute("UPDATE protected_prefs SET sealed = X'00' WHERE key = 'Gold'"));
    LogCapture log;
    EXPECT_EQ(sealed.GetInt("Gold"), 0);
    // Writing does not need the old value to open; it replaces the row, and the next read finds
    // 100.
    sealed.SetInt("Gold", 100);
    EXPECT_EQ(sealed.GetInt("Gold"), 100);
    // The one line comes from the first read. Neither the write nor the read after it adds
    // another.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ProtectedPrefs, EmptyKeyMaterialIsRefused) {
    testing::ScratchDir dir;
    SaveDatabase db(dir.path() / "save.db");
    // The database is opened before the macro, so the SaveError has to come from the
    // ProtectedPrefs constructor.
    EXPECT_THROW(ProtectedPrefs(db, ""), SaveError);
}

}  // namespace
}  // namespace sf
