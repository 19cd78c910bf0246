#include "scenes/GameRuntime.h"

#include <future>
#include <random>
#include <utility>

#include "battle/Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/loading/SceneLoader.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/PathService.h"
#include "platform/navigation/Seeker.h"
#include "platform/physics/Collider.h"
#include "platform/render/PictureCache.h"
#include "platform/system/Device.h"
#include "platform/ui/FontLibrary.h"
#include "presentation/Pictures.h"
#include "presentation/SoundAndAudioManager.h"
#include "scenes/ArmyScreensBuilder.h"
#include "scenes/CameraFileCheck.h"
#include "scenes/GameScene.h"
#include "scenes/InterfaceScene.h"
#include "scenes/LoadingManager.h"
#include "scenes/LoadingScreen.h"
#include "scenes/UnitClasses.h"
#include "scenes/WeaponTemplates.h"
#include "services/ServicesBuilder.h"
#include "state/GameController.h"
#include "state/data/ContentCheck.h"
#include "state/data/LanguageDataLoader.h"
#include "units/Character.h"
#include "units/CharacterAnimation.h"
#include "units/RVOAgentMovement.h"
#include "units/TroopInfo.h"

namespace sf {

namespace {

constexpr const char* kProtectedKeySetting = "save.protectedKey";

std::optional<Settings> LoadSettings(const std::filesystem::path& assetRoot,
                                     std::vector<std::string>& errors) {
    std::string error;
    std::optional<Settings> settings = Settings::Load(assetRoot / "settings.json", &error);
    if (!settings) errors.push_back(error);
    return settings;
}

// The protected store's key material; empty (and the reason in `errors`) when the setting is missing.
std::string ProtectedKey(const Settings& settings, std::vector<std::string>& errors) {
    std::string key = settings.GetString(kProtectedKeySetting);
    if (key.empty())
        errors.push_back("settings.json: setting \"" + std::string(kProtectedKeySetting) +
                         "\" is missing or empty");
    return key;
}

}  // namespace

std::unique_ptr<GameRuntime> GameRuntime::Create(const Options& options, std::vector<std::string>& errors) {
    std::unique_ptr<GameRuntime> runtime = Prepare(options, errors);
    if (runtime && !runtime->Complete(options, errors)) return nullptr;
    return runtime;
}

std::unique_ptr<GameRuntime> GameRuntime::Prepare(const Options& options, std::vector<std::string>& errors) {
    std::vector<DataError> contentErrors;
    std::optional<Content> content = LoadContent(options.assetRoot, contentErrors);
    for (const DataError& error : contentErrors) errors.push_back(error.ToString());
    if (!content) return nullptr;

    std::optional<Settings> settings = LoadSettings(options.assetRoot, errors);
    if (!settings) return nullptr;
    // Only a run that draws needs the fonts; without them it cannot show a word.
    if (options.renderer || options.willDraw) {
        std::string fontError;
        if (!FontLibrary::Load(&*settings, fontError)) {
            errors.push_back(fontError);
            return nullptr;
        }
    }
    std::unique_ptr<GameRuntime> runtime(
        new GameRuntime(std::move(*settings), std::move(*content), TextResources(options.assetRoot / "text")));
    runtime->assetRoot_ = options.assetRoot;
    // Plain drawing on the CPU: done here, off the thread that opens the window. A run that never
    // draws never shows a card frame.
    if (options.renderer || options.willDraw) runtime->rarityFrames_ = MakeRarityFrames();
    runtime->cacheDir_ = options.cacheDir ? *options.cacheDir : ClipCache::DefaultFolder();
    // The clips kept from an earlier run load on worker threads meanwhile. Only those: whether there
    // is a device to play the rest is not known yet.
    if (options.sound) {
        runtime->clipCache_ = std::make_unique<ClipCache>(runtime->cacheDir_);
        runtime->synthesis_ = runtime->sound_.StartSynthesis(0, runtime->clipCache_.get(), true);
    }
    return runtime;
}

GameRuntime::~GameRuntime() {
    // Clips not begun yet are not worth waiting for.
    if (synthesis_) synthesis_->Cancel();
}

bool GameRuntime::Complete(const Options& options, std::vector<std::string>& errors) {
    // The save opens here, once the game is sure to start (not while a window may yet fail).
    stores_ = OpenSave(settings_, options.saveDir, errors);
    if (!stores_) return false;
    Random::InitState(options.seed ? *options.seed : std::random_device{}());
    // Shots, effects and the field are built with the checked looks from here on.
    FieldLooks::SetCurrent(std::move(fieldLooks_));
    InterfaceScene::SetLayout(std::move(interfaceLayout_));
    const bool sound = options.sound && OpenAudio(options.audioOpening);
    PictureCache pictureCache(cacheDir_);
    // A run that never draws shows no card: a pixel of each kind's colour stands in.
    const bool draws = options.renderer || options.willDraw;
    portraits_ = RenderPortraits(looks_, options.renderer, draws ? 256 : 1, &pictureCache);
    // The clips must be ready before the scenes take copies of them. Without a device they are
    // not needed: what has not begun is skipped and the rest dropped.
    if (!sound && synthesis_) synthesis_->Cancel();
    if (sound && synthesis_) {
        SoundLibrary::SynthesisReport report = synthesis_->Finish(sound_);
        synthesis_.reset();
        // What the cache lacked (all of it on a first run) is synthesised now.
        if (report.clips < static_cast<int>(sound_.AllClips().size())) {
            const SoundLibrary::SynthesisReport rest = sound_.StartSynthesis(0, clipCache_.get()).Finish(sound_);
            report.clips += rest.clips;
            report.seconds += rest.seconds;
        }
        Log::Info("squadforge: " + std::to_string(report.clips) + " sounds ready in " +
                  std::to_string(static_cast<int>(report.seconds * 1000)) + " ms (" +
                  std::to_string(report.fromCache) + " from the cache)");
    }
    BuildPersistentScene(options.systemLanguage.empty() ? SystemLanguageCode() : options.systemLanguage);
    // The services: adverts, remote configuration, analytics, review and community pages.
    BuildServices(engine_.persistentScene(), ServicesSetup{settings_, options.services, options.saveDir, &texts_,
                                                           &stores_->prefs()});
    BuildLoadingScene();
    return true;
}

std::optional<GameRuntime::Content> GameRuntime::LoadContent(const std::filesystem::path& assetRoot,
                                                             std::vector<DataError>& errors) {
    // The design data and the sound recipes are read on threads of their own meanwhile: they are
    // the slowest and build nothing shared (the looks make meshes, numbered as they are made, so
    // they stay here). Errors are listed in the same order whichever ends first.
    std::future<ContentReport> checking =
        std::async(std::launch::async, [&assetRoot] { return ContentCheck::Run(assetRoot); });
    std::vector<DataError> soundErrors;
    std::future<std::optional<SoundLibrary>> sounds = std::async(
        std::launch::async, [&assetRoot, &soundErrors] { return SoundLibrary::Load(assetRoot, soundErrors); });
    std::vector<DataError> layoutErrors, looksErrors;
    std::optional<FieldLayout> layout = FieldLayoutLoader::Load(assetRoot, layoutErrors);
    std::vector<SoldierTemplateExtra> extras = FieldLayoutLoader::LoadTemplateExtras(assetRoot, layoutErrors);
    std::optional<SoldierLooks> looks = SoldierLooks::Load(assetRoot, looksErrors);
    ContentReport report = checking.get();
    std::optional<SoundLibrary> sound = sounds.get();
    for (const auto* more : {&layoutErrors, &soundErrors, &looksErrors})
        report.errors.insert(report.errors.end(), more->begin(), more->end());
    std::optional<FieldLooks> fieldLooks = FieldLooks::Load(assetRoot, report.errors);
    const bool cameraOk = CameraFileCheck::Run(assetRoot, report.errors);
    std::optional<ScriptableObjectLanguage> language = LanguageDataLoader::Load(assetRoot, report.errors);
    std::optional<InterfaceLayout> interfaceLayout = InterfaceLayoutLoader::Load(assetRoot, report.errors);
    errors.insert(errors.end(), report.errors.begin(), report.errors.end());
    if (!report.errors.empty() || !report.designData || !layout || !sound || !looks || !fieldLooks ||
        !cameraOk || !language || !interfaceLayout)
        return std::nullopt;
    return Content{std::move(*report.designData),
                   std::move(*layout),
                   std::move(extras),
                   std::move(*sound),
                   std::move(*looks),
                   std::move(*fieldLooks),
                   std::move(*language),
                   std::move(*interfaceLayout),
                   std::move(report.summary)};
}

// The inspection path (`prefs`) never moves a damaged save; it says what the game will do with it.
std::unique_ptr<SaveStores> GameRuntime::OpenSave(const std::filesystem::path& assetRoot,
                                                  const std::filesystem::path& saveDir,
                                                  std::vector<std::string>& errors) {
    std::optional<Settings> settings = LoadSettings(assetRoot, errors);
    if (!settings) return nullptr;
    const std::string key = ProtectedKey(*settings, errors);
    if (key.empty()) return nullptr;
    try {
        return SaveStores::Open(saveDir, key, SaveStores::IfBroken::Refuse);
    } catch (const BrokenSaveError& e) {
        errors.push_back(e.what());
        errors.push_back("nothing was changed; the next start of the game keeps the file aside as " +
                         std::string(SaveStores::kFileName) + ".broken-<UTC time> and begins a new game");
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    return nullptr;
}

// The game itself: a damaged save is kept aside and a new game begun, so it never stops the start.
std::unique_ptr<SaveStores> GameRuntime::OpenSave(const Settings& settings,
                                                  const std::filesystem::path& saveDir,
                                                  std::vector<std::string>& errors) {
    const std::string key = ProtectedKey(settings, errors);
    if (key.empty()) return nullptr;
    try {
        return SaveStores::Open(saveDir, key, SaveStores::IfBroken::KeepAside);
    } catch (const std::exception& e) {
        errors.push_back(e.what());
        return nullptr;
    }
}

GameRuntime::GameRuntime(Settings settings, Content content, TextResources texts)
    : settings_(std::move(settings)),
      designData_(std::move(content.designData)),
      language_(std::move(content.language)),
      layout_(std::move(content.layout)),
      templateExtras_(std::move(content.templateExtras)),
      sound_(std::move(content.sound)),
      looks_(std::move(content.looks)),
      fieldLooks_(std::move(content.fieldLooks)),
      interfaceLayout_(std::move(content.interfaceLayout)),
      texts_(std::move(texts)) {}

void GameRuntime::StepFrames(int frames) {
    if (!frameDriver_) {
        engine_.StepFrames(frames, 1.f / 60);
        return;
    }
    for (int i = 0; i < frames; ++i) frameDriver_();
}

Manager* GameRuntime::manager() const {
    return Manager::instance;
}

void GameRuntime::BuildPersistentScene(const std::string& systemLanguage) {
    Scene& scene = engine_.persistentScene();

    // The controller's fields are set while its object is inactive, as a scene file would have them,
    // so its Awake and Start see a complete controller.
    GameObject* holder = scene.CreateGameObject("GameController");
    holder->SetActive(false);
    controller_ = holder->AddComponent<GameController>();
    controller_->troopPrefabs = BuildSoldierTemplates(scene);
    controller_->squadPrefab = GameScene::BuildSquadTemplate(scene, layout_);
    controller_->layerSquad = 1 << GameScene::kLayerSquad;
    controller_->layerGroundUnit = 1 << GameScene::kLayerGroundUnit;
    controller_->layerGround = 1 << GameScene::kLayerGround;
    controller_->layerObstacle = 1 << GameScene::kLayerObstacle;
    controller_->layerSoldier = 1 << GameScene::kLayerSoldier;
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
    BuildSoundManager(scene);
}

namespace {

GameRuntime::AudioOpened OpenAudioDevice() {
    GameRuntime::AudioOpened opened;
    opened.device = MixerAudioBackend::Open(opened.error);
    return opened;
}

}  // namespace

GameRuntime::AudioOpening GameRuntime::BeginOpeningAudio() {
    return std::async(std::launch::async, OpenAudioDevice);
}

bool GameRuntime::OpenAudio(AudioOpening* opening) {
    AudioOpened opened = opening && opening->valid() ? opening->get() : OpenAudioDevice();
    std::unique_ptr<MixerAudioBackend> mixer = std::move(opened.device);
    if (!mixer) {
        Log::Warning("squadforge: no sound device (" + opened.error + "); the game runs silent");
        return false;
    }
    Log::Info("squadforge: sound on " + mixer->description());
    AudioBackend::Install(mixer.get());
    audio_ = std::move(mixer);
    return true;
}

void GameRuntime::BuildSoundManager(Scene& scene) {
    // The sources first and the manager last, so the whole object is complete when it wakes.
    GameObject* holder = scene.CreateGameObject("SoundAndAudioManager");
    holder->SetActive(false);
    auto source = [&](const char* name) {
        return scene.CreateGameObject(name, &holder->transform())->AddComponent<AudioSource>();
    };
    AudioSource* background = source("BGSource");
    background->output = AudioOutput::MusicStream;
    AudioSource* effects = source("ShortAudioSource");
    AudioSource* jingles = source("MediumAudioSource");
    auto* manager = holder->AddComponent<SoundAndAudioManager>();
    manager->bgSource = background;
    manager->shortAudioSource = effects;
    manager->mediumAudioSource = jingles;
    sound_.Apply(*manager);
    holder->SetActive(true);
}

std::vector<GameObject*> GameRuntime::BuildSoldierTemplates(Scene& scene) {
    std::vector<GameObject*> templates;
    WeaponTemplates weapons(scene, &sound_, &FieldLooks::Current());
    const auto& kinds = designData_.infoGeneralSoldier.dataCharacters;
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        const SoldierTemplateSetting& setting = designData_.soldierTemplates.templates[kind];
        const SoldierTemplateExtra extra =
            kind < templateExtras_.size() ? templateExtras_[kind] : SoldierTemplateExtra{};
        GameObject* troop = scene.CreateTemplate(kinds[kind].name);
        troop->layer = GameScene::kLayerSoldier;
        auto* info = troop->AddComponent<TroopInfo>();
        info->Role = setting.role;
        info->RangeAttack = setting.rangeAttack;
        info->SizeCharacter = extra.sizeCharacter;
        // A kind whose behaviour is not built yet keeps a template without one; spawning reports it.
        looks_.Attach(*troop, kind);
        if (AddUnitBehaviour(*troop, setting.className, weapons.Get(extra.weapon))) {
            troop->GetComponent<Character>()->timeAttack = extra.timeAttack;
            troop->AddComponent<CharacterAnimation>();
            auto* movement = troop->AddComponent<RVOAgentMovement>();
            movement->groundMask = 1 << GameScene::kLayerGround;
            troop->AddComponent<CrowdAgent>()->radius = extra.agentRadius;
            troop->AddComponent<Seeker>();
            weapons.AttachUnitEffects(*troop);
        }
        auto* body = troop->AddComponent<SphereCollider>();
        body->radius = extra.sizeCharacter;
        body->center = Vector3(0, extra.sizeCharacter, 0);
        templates.push_back(troop);
    }
    return templates;
}

void GameRuntime::BuildLoadingScene() {
    Scene& loading = engine_.activeScene();

    // The path graph outlives the loading scene: the game scene's units walk on it.
    GameObject* navigation = loading.CreateGameObject("PathService");
    navigation->SetActive(false);
    pathService_ = navigation->AddComponent<PathService>();
    pathService_->groundCenter = layout_.ground.center;
    pathService_->groundSize = layout_.ground.size;
    engine_.DontDestroyOnLoad(*navigation);
    navigation->SetActive(true);

    LoadingScreen::Build(loading, pathService_);

    SceneRecipe game;
    game.name = "Game";
    game.steps.push_back([this](Scene& scene, Transform& staging) {
        Manager* manager = GameScene::Build(scene, staging, layout_, assetRoot_, &sound_, &looks_);
        ArmyScreensBuilder::SetCardPictures(portraits_, rarityFrames_);
        InterfaceScene::Build(scene, staging, *manager, assetRoot_, &language_);
    });
    SceneLoader::Instance().RegisterScene(LoadingManager::kGameScene, std::move(game));
}

}  // namespace sf
