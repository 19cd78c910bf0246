#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/Manager.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataLevel.h"
#include "support/ScratchDir.h"

namespace sf::testing {

// The real game on a fresh save, loaded up to the arrangement phase of a chosen level.
class BattleFixture : public ::testing::Test {
protected:
    // Fails the test fatally when the game does not load; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so a failed boot stops the test before anything uses the game.
    void Boot(std::optional<int> level = std::nullopt, const std::string& army = "") {
        GameRuntime::Options options;
        options.assetRoot = SQUADFORGE_ASSET_DIR;
        options.saveDir = save.path();
        options.seed = 7;
        options.systemLanguage = "en";
        std::vector<std::string> errors;
        runtime = GameRuntime::Create(options, errors);
        ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
        std::optional<std::vector<std::shared_ptr<DisposeSolider>>> cards;
        if (!army.empty()) {
            std::string why;
            cards = BattleSim::ParseArmy(army, runtime->designData(), why);
            ASSERT_TRUE(cards) << why;
        }
        std::string why;
        ASSERT_TRUE(BattleSim::LoadGame(*runtime, level, cards, why)) << why;
    }

    Manager& manager() { return *runtime->manager(); }
    GameController& controller() { return runtime->gameController(); }
    void StepSeconds(float seconds) {
        runtime->StepFrames(static_cast<int>(std::ceil(seconds * 60 - 1e-3f)));
    }

    // Clears the field and sets up another level, as the end screens do.
    void NextSetUp(int level) {
        manager().RecycleCharacter();
        controller().SetLevelPlay(level);
        manager().OnPreStart();
    }

    ScratchDir save;
    std::unique_ptr<GameRuntime> runtime;
};

}  // namespace sf::testing
