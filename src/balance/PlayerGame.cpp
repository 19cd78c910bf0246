/*
 * Builds a working GameController on an empty save, without the game's own scenes. Open checks the
 * content, empties the folder and opens the stores, then hands all of it to the constructor, which
 * wires the controller to it and runs one engine frame.
 */
#include "balance/PlayerGame.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"
#include "state/data/ContentCheck.h"
#include "units/CharacterInfo.h"

namespace sf {

std::unique_ptr<PlayerGame> PlayerGame::Open(const std::filesystem::path& assetRoot,
                                             const std::filesystem::path& saveDir, std::string& error) {
    // Checked before the folder is emptied, so content that does not load leaves an old save as it
    // was.
    ContentReport report = ContentCheck::Run(assetRoot);
    if (!report.designData) {
        error = report.errors.empty() ? "the content did not load" : report.errors.front().ToString();
        return nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove_all(saveDir, ignored);
    std::filesystem::create_directories(saveDir, ignored);
    std::vector<std::string> errors;
    std::unique_ptr<SaveStores> stores = GameRuntime::OpenSave(assetRoot, saveDir, errors);
    if (!stores) {
        error = errors.empty() ? "the save did not open" : errors.front();
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<PlayerGame> game(
        new PlayerGame(std::move(*report.designData), std::move(stores), TextResources(assetRoot / "text")));
    return game;
}

// The controller gets pointers into this object's own members, so they must stay in place as long
// as it runs.
PlayerGame::PlayerGame(DesignData data, std::unique_ptr<SaveStores> stores, TextResources texts)
    : data_(std::move(data)), stores_(std::move(stores)), texts_(std::move(texts)) {
    engine_.emplace();
    Scene& scene = engine_->persistentScene();
    // Start-up copies targeting preferences onto one template per kind.
    std::vector<GameObject*> templates;
    for (size_t kind = 0; kind < data_.infoGeneralSoldier.dataCharacters.size(); ++kind) {
        GameObject* troop = scene.CreateTemplate("troop");
        troop->AddComponent<CharacterInfo>();
        templates.push_back(troop);
    }
    GameObject* holder = scene.CreateGameObject("GameController");
    // Inactive until the pointers are set; the frame stepped below then runs with them in place.
    holder->SetActive(false);
    controller_ = holder->AddComponent<GameController>();
    controller_->troopPrefabs = templates;
    controller_->scriptableInfoGeneralSoldier = &data_.infoGeneralSoldier;
    controller_->scriptableDataUpgradeSoldier = &data_.dataUpgradeSoldier;
    controller_->scriptableDataLevelCampaign = &data_.dataLevelCampaign;
    controller_->scriptableDataGoldRoll = &data_.dataGoldRoll;
    controller_->scriptableGoldWinLevel = &data_.goldWinLevel;
    controller_->scriptableDataProbabilityRollCard = &data_.dataProbabilityRollCard;
    controller_->stores = stores_.get();
    controller_->textResources = &texts_;
    holder->SetActive(true);
    engine_->StepFrames(1);
}

// Ends the engine while the stores, data and texts its controller points to still exist.
PlayerGame::~PlayerGame() { engine_.reset(); }

}  // namespace sf
