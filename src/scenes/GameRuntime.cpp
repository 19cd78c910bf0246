#include "scenes/GameRuntime.h"

#include <random>
#include <utility>

#include "platform/core/Random.h"
#include "platform/system/Device.h"
#include "state/GameController.h"
#include "state/data/ContentCheck.h"
#include "units/CharacterInfo.h"

namespace sf {

namespace {

constexpr const char* kProtectedKeySetting = "save.protectedKey";

std::optional<Settings> LoadSettings(const std::filesystem::path& assetRoot, std::vector<std::string>& errors) {
    std::string error;
    std::optional<Settings> settings = Settings::Load(assetRoot / "settings.json", &error);
    if (!settings) errors.push_back(error);
    return settings;
}

}  // namespace

std::unique_ptr<GameRuntime> GameRuntime::Create(const Options& options, std::vector<std::string>& errors) {
    ContentReport report = ContentCheck::Run(options.assetRoot);
    for (const DataError& error : report.errors) errors.push_back(error.ToString());
    if (!report.errors.empty()) return nullptr;

    std::optional<Settings> settings = LoadSettings(options.assetRoot, errors);
    if (!settings) return nullptr;
    std::unique_ptr<SaveStores> stores = OpenSave(*settings, options.saveDir, errors);
    if (!stores) return nullptr;

    Random::InitState(options.seed ? *options.seed : std::random_device{}());
    std::unique_ptr<GameRuntime> runtime(new GameRuntime(std::move(*settings), std::move(*report.designData),
                                                         std::move(stores),
                                                         TextResources(options.assetRoot / "text")));
    runtime->BuildPersistentScene(options.systemLanguage.empty() ? SystemLanguageCode() : options.systemLanguage);
    return runtime;
}

std::unique_ptr<SaveStores> GameRuntime::OpenSave(const std::filesystem::path& assetRoot,
                                                  const std::filesystem::path& saveDir,
                                                  std::vector<std::string>& errors) {
    std::optional<Settings> settings = LoadSettings(assetRoot, errors);
    return settings ? OpenSave(*settings, saveDir, errors) : nullptr;
}

std::unique_ptr<SaveStores> GameRuntime::OpenSave(const Settings& settings, const std::filesystem::path& saveDir,
                                                  std::vector<std::string>& errors) {
    const std::string key = settings.GetString(kProtectedKeySetting);
    if (key.empty()) {
        errors.push_back("settings.json: setting \"" + std::string(kProtectedKeySetting) + "\" is missing or empty");
        return nullptr;
    }
    try {
        return std::make_unique<SaveStores>(saveDir, key);
    } catch (const std::exception& e) {
        errors.push_back(e.what());
        return nullptr;
    }
}

GameRuntime::GameRuntime(Settings settings, DesignData designData, std::unique_ptr<SaveStores> stores,
                         TextResources texts)
    : settings_(std::move(settings)),
      designData_(std::move(designData)),
      stores_(std::move(stores)),
      texts_(std::move(texts)) {}

void GameRuntime::StepFrames(int frames) { engine_.StepFrames(frames, 1.f / 60); }

void GameRuntime::BuildPersistentScene(const std::string& systemLanguage) {
    Scene& scene = engine_.persistentScene();

    // The controller's fields are set while its object is inactive, as a scene file would have them,
    // so its Awake and Start see a complete controller.
    GameObject* holder = scene.CreateGameObject("GameController");
    holder->SetActive(false);
    controller_ = holder->AddComponent<GameController>();
    controller_->troopPrefabs = BuildSoldierTemplates(scene);
    controller_->scriptableDataLevelCampaign = &designData_.dataLevelCampaign;
    controller_->scriptableDataUpgradeSoldier = &designData_.dataUpgradeSoldier;
    controller_->scriptableInfoGeneralSoldier = &designData_.infoGeneralSoldier;
    controller_->scriptableDataGoldRoll = &designData_.dataGoldRoll;
    controller_->scriptableGoldWinLevel = &designData_.goldWinLevel;
    controller_->scriptableDataProbabilityRollCard = &designData_.dataProbabilityRollCard;
    controller_->stores = stores_.get();
    controller_->textResources = &texts_;
    controller_->systemLanguage = systemLanguage;
    holder->SetActive(true);
}

std::vector<GameObject*> GameRuntime::BuildSoldierTemplates(Scene& scene) {
    std::vector<GameObject*> templates;
    const auto& kinds = designData_.infoGeneralSoldier.dataCharacters;
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        const SoldierTemplateSetting& setting = designData_.soldierTemplates.templates[kind];
        GameObject* troop = scene.CreateTemplate(kinds[kind].name);
        auto* info = troop->AddComponent<CharacterInfo>();
        info->Role = setting.role;
        info->RangeAttack = setting.rangeAttack;
        templates.push_back(troop);
    }
    return templates;
}

}  // namespace sf
