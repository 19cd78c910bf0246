/*
 * Checks the save database against real files in a scratch folder, writing and reading values
 * through a PlayerPrefs built on each SaveDatabase. The cases open two connections on one file,
 * open paths that must be refused with a SaveError, and kill a writing process while another one
 * polls the same file. Each PlayerPrefs works on a database declared before it, so the database is
 * destroyed after it.
 */
#include "platform/storage/SaveDatabase.h"

#include "support/ScratchDir.h"
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace sf {
namespace {

using testing::ScratchDir;

TEST(SaveDatabase, CreatesFolderAndSeesOtherConnectionsCommits) {
    ScratchDir dir;
    const auto file = dir.path() / "a" / "b" / "save.db";
    SaveDatabase writer(file);
    PlayerPrefs writing(writer);
    writing.SetInt("Gold", 120);

    // The writer stays open, so the value is only in the log: a second connection must still see it.
    SaveDatabase reader(file);
    PlayerPrefs reading(reader);
    EXPECT_EQ(reading.GetInt("Gold"), 120);

    // Both connections have been used by now, so a reader that kept answering from its first read
    // would return 120 here instead of 121.
    writing.SetInt("Gold", 121);
    EXPECT_EQ(reading.GetInt("Gold"), 121);
    EXPECT_EQ(reader.IntegrityCheck(), "ok");
}

TEST(SaveDatabase, RefusesFilesItCannotUseWithTheFileNamed) {
    struct Case {
        const char* name;
        // Brings the case's own scratch folder into the bad state and returns the path to open.
        std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
        const char* reason;
    };
    const Case cases[] = {
        {"folder blocked by a file",
         [](const std::filesystem::path& dir) {
             std::ofstream(dir / "blocker") << "x";
             return dir / "blocker" / "save.db";
         },
         "folder"},
        {"not a database",
         [](const std::filesystem::path& dir) {
             std::ofstream(dir / "save.db") << std::string(4096, 'z');
             return dir / "save.db";
         },
         "not a database"},
        {"from a newer game",
         [](const std::filesystem::path& dir) {
             // The temporary database is closed at the end of this statement, so the loop below
             // opens the file afresh and meets version 99 on disk.
             SaveDatabase(dir / "save.db").Execute("PRAGMA user_version = 99");
             return dir / "save.db";
         },
         "newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::filesystem::path file = c.prepare(dir.path());
        try {
            SaveDatabase db(file);
            ADD_FAILURE() << "opened";
        } catch (const SaveError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// A child writes an increasing counter as fast as it can and is killed mid-write; every value the
// parent saw committed must still be there, in a sound file.
TEST(SaveDatabase, CommittedValueSurvivesKill) {
    ScratchDir dir;
    const auto file = dir.path() / "save.db";
    // Taken before the fork: when the parent dies, the child's getppid() changes and its loop ends
    // instead of running on as an orphan.
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            SaveDatabase db(file);
            PlayerPrefs prefs(db);
            for (int i = 1; getppid() == parent; ++i) prefs.SetInt("Counter", i);
        } catch (...) {
        }
        // _exit runs no destructors, so the child never touches the shared ScratchDir or returns
        // into the test runner.
        _exit(1);
    }

    int seen = 0;
    {
        SaveDatabase db(file);
        PlayerPrefs prefs(db);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (seen < 500 && std::chrono::steady_clock::now() < deadline) {
            seen = prefs.GetInt("Counter");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // seen was read before the kill, so the file may hold a later value but not an earlier
        // one; hence the GE at the end.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
    }
    ASSERT_GE(seen, 500) << "the writer never got going";

    SaveDatabase reopened(file);
    EXPECT_EQ(reopened.IntegrityCheck(), "ok");
    EXPECT_GE(PlayerPrefs(reopened).GetInt("Counter"), seen);
}

}  // namespace
}  // namespace sf
