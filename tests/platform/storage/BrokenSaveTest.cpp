/*
 * Spoils a save folder in several ways, then checks what opening it does: KeepAside renames the
 * broken files and begins an empty save, while Refuse throws and leaves them in place. The table
 * of broken cases drives both tests, which compare snapshots of the folder's bytes from before and
 * after the opening. Further tests cover a missing table, a folder without write permission, and
 * the game binary run on a damaged save. A snapshot has to be taken after the damage and before
 * the opening, or it would prove nothing.
 */
#include "platform/storage/SaveStores.h"

#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace sf {
namespace {

using testing::LogCapture;
using testing::ReadWholeFile;
using testing::ScratchDir;

constexpr const char* kKey = "broken save test key";

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    // The directory order is unspecified; the map sorts by bare file name, so two snapshots can be
    // compared with ==.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}

// A save with enough keys to span several pages, closed cleanly.
void WriteFullSave(const std::filesystem::path& dir) {
    SaveStores stores(dir, kKey);
    // The values alone come to 200 * 60 = 12,000 bytes, so cutting the file in half is sure to
    // lose stored data.
    for (int i = 0; i < 200; ++i) stores.prefs().SetString("Key" + std::to_string(i), std::string(60, 'x'));
    stores.protectedPrefs().SetInt("Gold", 5000);
}

// One way to break a save. spoil starts from an empty folder and leaves the damaged files closed;
// reason is a piece of text that the log line or the exception must contain.
struct BrokenCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* reason;
};

const BrokenCase kBroken[] = {
    {"cut short",
     [](const std::filesystem::path& dir) {
         WriteFullSave(dir);
         // The stores are closed by now, so nothing rewrites the file after the cut. The SQLite
         // header at its start survives, which is why the reason is "malformed" and not "not a
         // database".
         std::filesystem::resize_file(dir / "save.db", std::filesystem::file_size(dir / "save.db") / 2);
     },
     "malformed"},
    {"garbage, with log files beside it",
     [](const std::filesystem::path& dir) {
         // These 8192 bytes lack the SQLite header. The temporary stream closes at the end of the
         // statement, so the bytes are on file before anything opens it.
         std::ofstream(dir / "save.db", std::ios::binary) << std::string(8192, 'g');
         std::ofstream(dir / "save.db-wal", std::ios::binary) << "old log";
         std::ofstream(dir / "save.db-shm", std::ios::binary) << "old index";
     },
     "not a database"},
    {"a table of another shape",
     [](const std::filesystem::path& dir) {
         SaveDatabase db(dir / "save.db");
         // SQLite finds nothing wrong with this file. The damage lies in the columns of prefs, so
         // it takes a check of the tables to notice it.
         ASSERT_TRUE(db.Execute("DROP TABLE prefs; CREATE TABLE prefs (name TEXT, amount INTEGER)"));
     },
     "tables"},
};

TEST(BrokenSave, IsKeptAsideWithItsLogFilesAndANewGameBegins) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.spoil(dir.path());
        const std::map<std::string, std::string> before = Files(dir.path());

        LogCapture log;
        std::unique_ptr<SaveStores> stores =
            SaveStores::Open(dir.path(), kKey, SaveStores::IfBroken::KeepAside);
        ASSERT_TRUE(stores->saveRecovered());
        EXPECT_TRUE(stores->Entries().empty());
        stores->prefs().SetInt("IsFirstPlay", 1);  // the new save works

        const std::string kept = stores->keptBrokenSave().filename().string();
        EXPECT_EQ(stores->keptBrokenSave().parent_path(), dir.path());
        // rfind with position 0 can match at the start alone, so this tests for a prefix.
        EXPECT_EQ(kept.rfind("save.db.broken-", 0), 0u) << kept;
        // The part after the prefix depends on the run, so the sample name serves for its length:
        // 15 characters of prefix and 16 more make 31.
        EXPECT_EQ(kept.size(), std::string("save.db.broken-20250101T000000Z").size()) << kept;
        const std::map<std::string, std::string> after = Files(dir.path());
        for (const auto& [name, bytes] : before) {
            // Carries the suffix over to the kept name: "save.db-wal" gives kept + "-wal", and
            // "save.db" has an empty suffix and gives kept itself.
            const std::string keptName = kept + name.substr(std::string("save.db").size());
            ASSERT_TRUE(after.contains(keptName)) << keptName;
            // The -shm file is only an index of the log, which SQLite rebuilds as it reads.
            if (!name.ends_with("-shm")) {
                EXPECT_EQ(after.at(keptName), bytes) << keptName;
            }
        }

        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(kept), std::string::npos) << log.lines[0];
        const std::optional<std::string> notice = stores->TakeRecoveryNotice();
        ASSERT_TRUE(notice);
        EXPECT_NE(notice->find(kept), std::string::npos) << *notice;
        // Taking the notice clears it, so the player would be told once.
        EXPECT_FALSE(stores->TakeRecoveryNotice());
    }
}

TEST(BrokenSave, RefusedWithoutMovingAnything) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.spoil(dir.path());
        const std::map<std::string, std::string> before = Files(dir.path());
        try {
            SaveStores::Open(dir.path(), kKey, SaveStores::IfBroken::Refuse);
            // Reached if Open returns. An exception of another type is not caught below and fails
            // the test as well.
            ADD_FAILURE() << "opened";
        } catch (const BrokenSaveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        std::map<std::string, std::string> after = Files(dir.path());
        // Reading may rewrite the index, so its old bytes are put back before the comparison. If
        // there was no index before, at() throws and the test fails, so a newly made one does not
        // slip through.
        if (after.contains("save.db-shm")) after["save.db-shm"] = before.at("save.db-shm");  // an index
        EXPECT_EQ(after, before);
    }
}

// A missing table is only new: the set-up creates it and the rest of the save stays.
TEST(BrokenSave, AMissingTableIsCreatedAndTheSaveKept) {
    ScratchDir dir;
    {
        SaveStores stores(dir.path(), kKey);
        stores.prefs().SetInt("IsFirstPlay", 1);
        stores.protectedPrefs().SetInt("Gold", 10);
        // The table goes while the stores are open; the end of the scope then closes them, so the
        // reopening below meets a save without it.
        ASSERT_TRUE(stores.database().Execute("DROP TABLE protected_prefs"));
    }
    std::unique_ptr<SaveStores> stores = SaveStores::Open(dir.path(), kKey, SaveStores::IfBroken::KeepAside);
    EXPECT_FALSE(stores->saveRecovered());
    EXPECT_FALSE(stores->TakeRecoveryNotice());
    EXPECT_EQ(stores->prefs().GetInt("IsFirstPlay"), 1);
    // The 10 was lost with the dropped table, so a new value has to show that the recreated one
    // can be written and read.
    stores->protectedPrefs().SetInt("Gold", 20);
    EXPECT_EQ(stores->protectedPrefs().GetInt("Gold"), 20);
    EXPECT_EQ(Files(dir.path()).count("save.db"), 1u);
    // The count relies on stores still being open: SQLite removes the -wal and -shm files when the
    // last connection closes.
    EXPECT_EQ(Files(dir.path()).size(), 3u);  // save.db with its -wal and -shm, nothing kept aside
}

// In a folder the game may not write, a sound save is no damaged one, and a damaged one cannot be
// moved: both fail with the reason and leave every file as it was. Runs as an unprivileged user in a
// child, since the superuser writes anywhere.
TEST(BrokenSave, AReadOnlyFolderIsNeverMistakenForDamageNorChanged) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        ScratchDir scratch;
        const std::filesystem::path dir = scratch.path() / "save";
        if (damaged) {
            std::filesystem::create_directories(dir);
            std::ofstream(dir / "save.db", std::ios::binary) << std::string(8192, 'g');
        } else {
            WriteFullSave(dir);
        }
        const std::map<std::string, std::string> before = Files(dir);
        // The child runs as another user and must be able to pass through the outer folder. Mode
        // 0555 on the inner one allows listing and reading, but no creating, renaming or deleting.
        std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
        std::filesystem::permissions(dir, std::filesystem::perms(0555));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child has to leave through _exit on each path. Returning would run the remaining
        // tests a second time and destroy scratch while the parent still needs it.
        if (child == 0) {
            // The group is changed first, because after setuid the process no longer has the right
            // to change it.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            try {
                SaveStores::Open(dir, kKey, SaveStores::IfBroken::KeepAside);
                _exit(1);
            } catch (const BrokenSaveError&) {
                _exit(2);
            } catch (const SaveError& e) {
                const bool named = std::string(e.what()).find(dir.string()) != std::string::npos;
                _exit(named ? 0 : 4);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code below has a meaning only if the child ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        // 1: opened, 2: taken for damage, 3: could not drop privileges, 4: the file not named.
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // An ordinary user cannot delete files from a folder without write permission, so it is
        // restored before scratch is cleaned up.
        std::filesystem::permissions(dir, std::filesystem::perms(0755));
        EXPECT_EQ(Files(dir), before);
    }
}

// The whole game on a damaged folder: it starts a first play, and `prefs dump` only reports.
TEST(BrokenSave, TheGameStartsOnADamagedFolderAndPrefsOnlyReports) {
    ScratchDir scratch;
    const std::filesystem::path dir = scratch.path() / "save";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "save.db", std::ios::binary) << std::string(8192, 'g');

    const testing::BinaryRun dump =
        testing::RunSquadforge({"prefs", "--save-dir", dir.string(), "dump"}, "LANG=C", scratch.path());
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("is damaged"), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("nothing was changed"), std::string::npos) << dump.err;
    // Just the damaged save.db: the dump left no log, no index and no kept copy.
    EXPECT_EQ(Files(dir).size(), 1u);

    // The same folder now goes to the game itself, with DISPLAY unset and a single frame to run.
    // Success is shown by exit status 0 and the 2400 gold of a first play.
    const testing::BinaryRun sim = testing::RunSquadforge(
        {"sim", "--save-dir", dir.string(), "--frames", "1"}, "-u DISPLAY LANG=C", scratch.path());
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.err.find("began a new game"), std::string::npos) << sim.err;
    EXPECT_NE(sim.out.find("2400 gold"), std::string::npos) << sim.out;

    int kept = 0;
    // The comparison yields 0 or 1, so the sum counts the files kept aside.
    for (const auto& [name, bytes] : Files(dir)) kept += name.rfind("save.db.broken-", 0) == 0;
    EXPECT_EQ(kept, 1);
    // A new process reads the gold, which proves that the game wrote it to disk and that the new
    // save opens normally.
    const testing::BinaryRun again = testing::RunSquadforge(
        {"prefs", "--save-dir", dir.string(), "get", "Gold"}, "LANG=C", scratch.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "2400\n");
}

}  // namespace
}  // namespace sf
