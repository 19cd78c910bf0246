/*
 * Starts the game runtime on the shipped assets with a scratch save folder and checks what
 * start-up leaves behind. Create does the whole start in one call, for the controller and template
 * checks and for the save folder that cannot be opened. The sound test splits the start into
 * Prepare and Complete, so that it can catch the log lines written by the second half.
 */
#include "scenes/GameRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>

#include "platform/core/Log.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"
#include "units/CharacterInfo.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

GameRuntime::Options OptionsFor(const std::filesystem::path& assets, const std::filesystem::path& save) {
    GameRuntime::Options options;
    options.assetRoot = assets;
    options.saveDir = save;
    options.seed = 1;
    options.systemLanguage = "de";
    return options;
}

TEST(GameRuntimeTest, BuildsTheControllerAndOneTemplatePerKind) {
    testing::ScratchDir save;
    std::vector<std::string> errors;
    auto runtime = GameRuntime::Create(OptionsFor(kAssets, save.path()), errors);
    ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
    runtime->StepFrames(1);

    GameController& controller = runtime->gameController();
    EXPECT_EQ(GameController::instance, &controller);
    // The options ask for \"de\", which the controller holds as language number 2.
    EXPECT_EQ(controller.Language(), 2);
    const auto& kinds = runtime->designData().infoGeneralSoldier.dataCharacters;
    // Templates, character data and template settings share one index, the kind. Equal sizes keep
    // the loop inside the lists.
    ASSERT_EQ(controller.troopPrefabs.size(), kinds.size());
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        GameObject* troop = controller.troopPrefabs[kind];
        EXPECT_TRUE(troop->isTemplate());
        const auto* info = troop->GetComponent<CharacterInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->priorityAttacks.size(), kinds[kind].priorityAttacks.size()) << kinds[kind].name;
        EXPECT_EQ(info->Role, runtime->designData().soldierTemplates.templates[kind].role);
    }
}

// Broken content is refused at start-up: the table in tests/app/CommandLineTest.cpp.

TEST(GameRuntimeTest, SaveThatCannotOpenIsReported) {
    testing::ScratchDir save;
    // A plain file now holds the name that is passed as the save folder below, so no folder can be
    // opened there.
    std::ofstream(save.path() / "blocker") << "a file where the save folder should be";
    std::vector<std::string> errors;
    EXPECT_EQ(GameRuntime::Create(OptionsFor(kAssets, save.path() / "blocker"), errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocker"), std::string::npos) << errors[0];
}

// The window game opens the sound device on a thread while its window opens: Complete takes what that
// found and does not open another; no device there still gives a silent game that loads.
TEST(GameRuntimeTest, TakesTheSoundDeviceOpenedMeanwhile) {
    testing::ScratchDir save;
    GameRuntime::Options options = OptionsFor(kAssets, save.path());
    options.sound = true;
    options.cacheDir = std::filesystem::path();
    std::promise<GameRuntime::AudioOpened> found;
    // The result is in place before anyone asks for it, so Complete has nothing to wait for and
    // the test needs no thread.
    found.set_value({nullptr, "none in this test"});
    GameRuntime::AudioOpening opening = found.get_future();
    // Options holds only a pointer, so `opening` has to outlive the call to Complete.
    options.audioOpening = &opening;

    std::vector<std::string> errors;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Prepare(options, errors);
    ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
    std::vector<std::string> lines;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const bool completed = runtime->Complete(options, errors);
    // The sink writes to a local list, so it is taken out before any ASSERT can return and leave
    // it pointing at a dead object.
    Log::SetSink(old);
    ASSERT_TRUE(completed) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(runtime->audio(), nullptr);
    // Taking a future's result makes it invalid, so this shows that Complete used the one it was
    // given.
    EXPECT_FALSE(opening.valid());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "squadforge: no sound device (none in this test); the game runs silent"),
              lines.end());
}

}  // namespace
}  // namespace sf
