/*
 * Runs the built program as a child process and judges it by exit status and error output: valid
 * advert and offline options must succeed and leave their log lines, and a malformed advert option
 * must be refused by both commands.
 */
#include <gtest/gtest.h>

#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf::test {
namespace {

TEST(ServiceOptionsTest, PlayAndSimTakeAdsAndOfflineAndRefuseABadAdsForm) {
    testing::ScratchDir scratch;
    const std::string save = (scratch.path() / "save").string();
    // Unsets the display variables and picks SDL's dummy audio driver, so no screen or sound
    // device is needed.
    const std::string env = "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy LANG=C";

    testing::BinaryRun run =
        testing::RunSquadforge({"sim", "--save-dir", save, "--frames", "2", "--ads", "fail:2", "--offline"}, env,
                               scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Remote configuration: no"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("HandleFailedToReceiveAd event received with message: No fill"), std::string::npos)
        << run.err;

    for (const char* command : {"sim", "play"}) {
        run = testing::RunSquadforge({command, "--save-dir", save, "--ads", "full"}, env, scratch.path());
        EXPECT_NE(run.status, 0) << command;
        EXPECT_NE(run.err.find("\"full\" is not fill, empty or fail:N"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace sf::test
