/*
 * Starts the built binary with screenshot, play and sim arguments and judges it from outside, by
 * exit status, stdout, stderr and the files it leaves. These runs share a fixture helper that
 * takes the display away, with one scratch directory for outputs and scripts and another for the
 * save. Status 2 stands for arguments or an input script that cannot be used, status 1 for a run
 * that cannot do its work. The two tests at the end start no process and call the size parser and
 * the speed keys directly.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "app/BattleWatch.h"
#include "app/ScreenshotCommand.h"
#include "platform/core/Json.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

using Result = testing::BinaryRun;

// Width and height from a PNG's header; 0 x 0 when it is not one.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& file) {
    const std::string bytes = testing::ReadWholeFile(file);
    // The size lies within the first 24 bytes: an 8-byte signature, 8 bytes of chunk length and
    // type, then the width at 16 and the height at 20. The signature's first byte is not a letter,
    // so the match starts at 1.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        std::uint32_t value = 0;
        // Highest byte first: 00 00 01 E0 gives 256 + 224 = 480. Without the cast a signed char
        // would make E0 negative, and its sign bits would overwrite the bytes already read.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// The built binary without a display, as on a server or in CI: the screenshot still renders off-screen.
class WindowCommandsTest : public ::testing::Test {
protected:
    Result Squadforge(const std::vector<std::string>& args) {
        return testing::RunSquadforge(
            args, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LANG=C",
            scratch.path());
    }
    std::vector<std::string> Screenshot(std::vector<std::string> extra) {
        std::vector<std::string> args = {"screenshot", "--save-dir", save.path().string(), "--seed", "4"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    testing::ScratchDir scratch;
    testing::ScratchDir save;
};

TEST_F(WindowCommandsTest, ScreenshotWritesTheOverviewAndABattleFrameAtTheSizeAsked) {
    const auto overview = scratch.path() / "overview.png";
    Result run = Squadforge(Screenshot({"--out", overview.string(), "--size", "270x480"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, overview.string() + "\n");
    EXPECT_EQ(PngSize(overview), std::make_pair(270u, 480u));

    const auto battle = scratch.path() / "battle.png";
    run = Squadforge(Screenshot(
        {"--out", battle.string(), "--level", "2", "--army", "1_0_3_3_0,2_2_2_10_0", "--at", "2.5"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PngSize(battle), std::make_pair(540u, 960u));
    EXPECT_NE(testing::ReadWholeFile(battle), testing::ReadWholeFile(overview));
}

TEST_F(WindowCommandsTest, ScreenshotRefusesABadSizeOrAnUnwritableFile) {
    // Each entry breaks the form in its own way: no height, a zero, an empty height, a side too
    // large, no digits, a third number.
    for (const char* size : {"540", "0x960", "540x", "99999x10", "axb", "540x960x2"}) {
        Result run = Squadforge(Screenshot({"--out", (scratch.path() / "x.png").string(), "--size", size}));
        EXPECT_EQ(run.status, 2) << size;
        EXPECT_NE(run.err.find("--size"), std::string::npos) << run.err;
    }
    Result run =
        Squadforge(Screenshot({"--out", (scratch.path() / "missing" / "x.png").string(), "--size", "64x64"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

TEST_F(WindowCommandsTest, WithoutADisplayTheWindowCommandsSaySoAndPointToSim) {
    // The empty list is the binary started with no command at all. It spells out its type because
    // the loop's element type is deduced from it; the nested braces after it have none.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"play", "--save-dir", save.path().string()},
                                                 {"sim", "--watch", "--save-dir", save.path().string()}}) {
        Result run = Squadforge(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no display found"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("squadforge sim"), std::string::npos) << run.err;
    }
}

// A drag once the battle view has settled moves the camera: 70 pixels left and 80 down drag the
// field along, so the camera goes 7 units along x (stopped at the limit of 4) and 8 along z.
TEST_F(WindowCommandsTest, SimPlaysAnInputScriptAndRefusesABrokenOne) {
    const auto script = scratch.path() / "drag.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the binary reads it. The steps take 6 + 0.2 + 0.5 = 6.7 seconds, inside the
    // limit of 10 below.
    std::ofstream(script) << R"([{"op": "wait", "seconds": 6}, {"op": "down", "at": [270, 480]},
                                 {"op": "wait", "seconds": 0.2},
                                 {"op": "move", "to": [200, 400], "seconds": 0.5}, {"op": "up"}])";
    Result run = Squadforge({"sim", "--save-dir", save.path().string(), "--seed", "1", "--max-seconds", "10",
                             "--input", script.string(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    Json input = Json::parse(run.out)["input"];
    EXPECT_EQ(input["done"], true);
    ASSERT_TRUE(input.contains("camera")) << run.out;
    const Json& camera = input["camera"];  // the battle view of the first levels is at (0, 18, -9)
    EXPECT_FLOAT_EQ(camera[0].get<float>(), 4);
    EXPECT_FLOAT_EQ(camera[1].get<float>(), 18);
    EXPECT_NEAR(camera[2].get<float>(), -1, 0.5);

    std::ofstream(script, std::ios::trunc) << R"([{"op": "jump"}])";
    run = Squadforge({"sim", "--save-dir", save.path().string(), "--input", script.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--input"), std::string::npos) << run.err;
}

TEST(ScreenshotSizeTest, ParsesWidthByHeight) {
    int w = 0, h = 0;
    EXPECT_TRUE(ScreenshotCommand::ParseSize("540x960", w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_FALSE(ScreenshotCommand::ParseSize("-540x960", w, h));
    EXPECT_FALSE(ScreenshotCommand::ParseSize("540 x 960", w, h));
}

TEST(SpeedKeysTest, SpacePausesAndResumesAndTwoDoublesTheSpeed) {
    struct Step {
        WindowKey key;
        float expected;
    };
    SpeedKeys keys;
    float scale = 1.5f;  // the game's fast battle speed
    for (const Step& step :
         {Step{WindowKey::Space, 0}, Step{WindowKey::Digit2, 0}, Step{WindowKey::Space, 1.5f},
          Step{WindowKey::Digit2, 2}, Step{WindowKey::Space, 0}, Step{WindowKey::Space, 2},
          Step{WindowKey::Digit2, 1}, Step{WindowKey::F3, 1}}) {
        // While paused the scale is 0, so the speed to resume at has to be remembered in keys: 1.5
        // comes back after the first pause, 2 after the second. Digit2 during a pause is dropped,
        // otherwise the third step would give 2.
        scale = keys.Apply(step.key, scale);
        EXPECT_EQ(scale, step.expected);
    }
}

}  // namespace
}  // namespace sf
