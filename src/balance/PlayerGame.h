#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/storage/SaveStores.h"
#include "state/data/DesignData.h"

namespace sf {

class GameController;

// The game controller of a simulated player on its own new save, with the design data and tuning
// texts of an assets folder: the state the arrangement rules work on, without a field or a screen.
class PlayerGame {
public:
    // Nothing, and the reason, when the content or the save cannot be opened. The save folder is
    // emptied first: every run starts from a first play.
    static std::unique_ptr<PlayerGame> Open(const std::filesystem::path& assetRoot,
                                            const std::filesystem::path& saveDir, std::string& error);
    ~PlayerGame();

    GameController& controller() { return *controller_; }

private:
    PlayerGame(DesignData data, std::unique_ptr<SaveStores> stores, TextResources texts);

    DesignData data_;
    std::unique_ptr<SaveStores> stores_;
    TextResources texts_;
    std::optional<Engine> engine_;
    GameController* controller_ = nullptr;
};

}  // namespace sf
