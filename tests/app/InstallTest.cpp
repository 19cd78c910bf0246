/*
 * Installs the build once for the suite, then checks the layout of the installed tree and runs the
 * installed binary from other folders. SetUpTestSuite fills the static prefix and the `installed`
 * flag, which both tests assert first; Installed runs the binary and returns its status, output
 * and error text. The tests share one install and the last one damages a data file in it, so a new
 * test that needs working data must run before that.
 */
#include <gtest/gtest.h>

#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

using testing::ShellQuote;

// The build's own install rules into a scratch prefix, then the installed binary run from
// elsewhere: it must find its assets beside itself, not in the source tree.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new testing::ScratchDir;
        const std::filesystem::path build = std::filesystem::path(SQUADFORGE_BINARY).parent_path();
        const std::string command = "cmake --install " + ShellQuote(build.string()) + " --prefix " +
                                    ShellQuote(prefix->path().string()) + " >/dev/null";
        // Kept as a flag so that each test reports a failed install itself.
        installed = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete prefix;
        prefix = nullptr;
    }

    // The installed binary from `folder`, without any hint of where the assets are.
    testing::BinaryRun Installed(const std::vector<std::string>& args, const std::filesystem::path& folder) {
        // SQUADFORGE_ASSETS is unset so that a value from the caller's shell cannot lead the
        // binary to other assets.
        std::string command = "cd " + ShellQuote(folder.string()) + " && env -u SQUADFORGE_ASSETS LANG=C " +
                              ShellQuote((prefix->path() / "bin" / "squadforge").string());
        for (const std::string& arg : args) command += " " + ShellQuote(arg);
        const auto out = scratch.path() / "out.txt";
        const auto err = scratch.path() / "err.txt";
        // Quoted paths survive spaces, and input from /dev/null keeps a run from waiting on the
        // terminal.
        command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: it is unpacked after a normal
        // exit, and a shell ended by a signal gives -1, which no test expects.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadWholeFile(out),
                testing::ReadWholeFile(err)};
    }

    static inline testing::ScratchDir* prefix = nullptr;
    static inline bool installed = false;
    testing::ScratchDir scratch;
};

TEST_F(InstallTest, PutsEachPartWhereADesktopLooks) {
    ASSERT_TRUE(installed);
    const std::filesystem::path p = prefix->path();
    EXPECT_TRUE(std::filesystem::is_regular_file(p / "bin" / "squadforge"));
    EXPECT_TRUE(std::filesystem::is_regular_file(p / "share" / "squadforge" / "settings.json"));
    EXPECT_TRUE(std::filesystem::is_directory(p / "share" / "squadforge" / "data"));
    const std::string entry = testing::ReadWholeFile(p / "share" / "applications" / "squadforge.desktop");
    EXPECT_NE(entry.find("Exec=squadforge"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=squadforge"), std::string::npos) << entry;
    const std::filesystem::path icons = p / "share" / "icons" / "hicolor";
    EXPECT_TRUE(std::filesystem::is_regular_file(icons / "scalable" / "apps" / "squadforge.svg"));
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        // The size is used twice, so 48 looks for `48x48/apps/squadforge.png`.
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(std::filesystem::is_regular_file(icons / name / "apps" / "squadforge.png")) << name;
    }
}

TEST_F(InstallTest, RunsFromAnyFolderOnItsOwnAssets) {
    ASSERT_TRUE(installed);
    testing::ScratchDir elsewhere;
    testing::BinaryRun validate = Installed({"validate"}, elsewhere.path());
    EXPECT_EQ(validate.status, 0) << validate.out << validate.err;
    EXPECT_EQ(validate.out.rfind("content ok", 0), 0u) << validate.out;

    testing::ScratchDir save;
    testing::BinaryRun sim = Installed({"sim", "--save-dir", save.path().string(), "--frames", "2"}, "/");
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.out.find("2 frames"), std::string::npos) << sim.out;

    // Broken installed data shows: the binary read those files, not the source tree's.
    std::ofstream(prefix->path() / "share" / "squadforge" / "text" / "DataMapGeneration.json") << "[";
    // The stream above is a temporary, closed at the end of its statement, so the lone `[` is on
    // disk before this run starts.
    testing::BinaryRun broken = Installed({"validate"}, elsewhere.path());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out.rfind("text/DataMapGeneration.json: ", 0), 0u) << broken.out;
}

}  // namespace
}  // namespace sf
