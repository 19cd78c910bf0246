#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/storage/SaveStores.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"
#include "support/ScratchDir.h"
#include "units/CharacterInfo.h"

namespace sf::testing {

// A game controller on its own save with a small design: five kinds of ten levels (a squad is full,
// and stops levelling, at level 9; the data ends at 10), two roll prices and three offers.
class ArmyFixture : public ::testing::Test {
protected:
    static constexpr const char* kKey = "army test key";
    static constexpr int kLastLevel = 10;
    static constexpr int kSquadBound = 9;

    ~ArmyFixture() override { engine.reset(); }

    static DesignData SmallDesign() {
        // Kind 3 (violet) unlocks late, so a fresh game has green, blue and yellow kinds to roll.
        const ColorSoldier colours[] = {ColorSoldier::Green, ColorSoldier::Green, ColorSoldier::Blue,
                                        ColorSoldier::Violet, ColorSoldier::Yellow};
        const int unlocks[] = {1, 1, 1, 50, 1};
        const int amounts[] = {1, 3, 3, 5, 5, 7, 7, 9, 9, 9};
        DesignData data;
        for (int kind = 0; kind < 5; ++kind) {
            data.infoGeneralSoldier.dataCharacters.emplace_back(kind, "kind " + std::to_string(kind),
                                                                unlocks[kind], colours[kind], "",
                                                                std::vector<PriorityAttack>{});
            std::vector<DataCharacterUpgrade> levels;
            for (int level = 1; level <= kLastLevel; ++level)
                levels.emplace_back(kind, level, 100.f, 10.f, 0.f, 1.f, 2.f, 0.f, 0.f, amounts[level - 1]);
            data.dataUpgradeSoldier.dataUpgradeSoldiers.emplace_back(kind, std::move(levels));
        }
        data.dataLevelCampaign.dataAllLevel.dataLevels.resize(10);
        data.dataGoldRoll.gold.gold = {100, 150};
        data.dataProbabilityRollCard.probabilityRollCards = {
            {70, 20, 8, 2, 2000}, {50, 30, 15, 5, 4500}, {20, 30, 30, 20, 10000}};
        return data;
    }

    // Builds the controller as the scene does and runs its start-up (the first frame).
    GameController& Boot() {
        engine.emplace();
        std::vector<GameObject*> templates;
        for (size_t kind = 0; kind < data.infoGeneralSoldier.dataCharacters.size(); ++kind) {
            GameObject* troop = engine->persistentScene().CreateTemplate("troop");
            troop->AddComponent<CharacterInfo>();
            templates.push_back(troop);
        }
        GameObject* holder = engine->persistentScene().CreateGameObject("GameController");
        holder->SetActive(false);
        controller = holder->AddComponent<GameController>();
        controller->troopPrefabs = templates;
        controller->scriptableInfoGeneralSoldier = &data.infoGeneralSoldier;
        controller->scriptableDataUpgradeSoldier = &data.dataUpgradeSoldier;
        controller->scriptableDataLevelCampaign = &data.dataLevelCampaign;
        controller->scriptableDataGoldRoll = &data.dataGoldRoll;
        controller->scriptableDataProbabilityRollCard = &data.dataProbabilityRollCard;
        controller->stores = stores.get();
        controller->textResources = &texts;
        holder->SetActive(true);
        engine->StepFrames(1);
        return *controller;
    }

    // A new run on the same save: a fresh engine and a fresh connection.
    GameController& Restart() {
        engine.reset();
        stores = std::make_unique<SaveStores>(dir.path(), kKey);
        return Boot();
    }

    // Replaces the arrangement with cards "bag_kind_level_cell_lock", in card order, and saves it.
    void Arrange(const std::vector<std::string>& cards) {
        controller->dataUserDisposeTroop.disposeSoliders.clear();
        for (const std::string& raw : cards)
            controller->AddUserDisposeSolider(GameController::ConvertStringToDataDisposeSolider(raw));
    }

    std::vector<std::string> Current() const {
        std::vector<std::string> out;
        for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders)
            out.push_back(GameController::ConvertDataDisposeSoliderToString(*card));
        return out;
    }

    // What a second reader of the save sees.
    std::vector<std::string> Saved() const {
        SaveStores reader(dir.path(), kKey);
        return reader.arrays().GetStringArray(GameplayVariables::disposeSolider);
    }

    std::shared_ptr<DisposeSolider> Bag(int bagId) const {
        for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders)
            if (card->idDisposeSolider == bagId) return card;
        return nullptr;
    }

    ScratchDir dir;
    std::unique_ptr<SaveStores> stores = std::make_unique<SaveStores>(dir.path(), kKey);
    TextResources texts{std::filesystem::path(SQUADFORGE_ASSET_DIR) / "text"};
    DesignData data = SmallDesign();
    std::optional<Engine> engine;
    GameController* controller = nullptr;
};

}  // namespace sf::testing
