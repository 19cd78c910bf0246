#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Settings.h"
#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Bitmap.h"
#include "platform/storage/SaveStores.h"
#include "scenes/FieldLayout.h"
#include "scenes/FieldLooks.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/SoldierLooks.h"
#include "scenes/SoundLibrary.h"
#include "services/ServiceOptions.h"
#include "state/data/DesignData.h"
#include "state/data/LanguageData.h"

namespace sf {

class GameController;
class Manager;
class PathService;
class Renderer;

// One run of the game: the content, the save, the engine, the persistent scene with the game
// controller, the soldier and squad templates and the path graph, and the loading scene that loads
// the game scene (build index 1). This is where the pieces meet; nothing else wires them.
class GameRuntime {
public:
    // Everything the game reads from the assets before it starts, checked together.
    struct Content {
        DesignData designData;
        FieldLayout layout;
        std::vector<SoldierTemplateExtra> templateExtras;
        SoundLibrary sound;
        SoldierLooks looks;
        FieldLooks fieldLooks;
        ScriptableObjectLanguage language;  // the interface texts, one record per language
        InterfaceLayout interfaceLayout;    // the interface's sizes, colours and editor values
        std::string summary;  // one line naming what was checked
    };

    // The sound device, or why there is none.
    struct AudioOpened {
        std::unique_ptr<MixerAudioBackend> device;
        std::string error;
    };
    using AudioOpening = std::future<AudioOpened>;
    // The device takes a while to open (its drivers are probed): begun on a thread while the window
    // opens, and taken by Complete.
    static AudioOpening BeginOpeningAudio();

    struct Options {
        std::filesystem::path assetRoot;  // holds data/, text/ and settings.json
        std::filesystem::path saveDir;
        std::optional<std::uint64_t> seed;  // without one, every run draws differently
        std::string systemLanguage;         // empty: the device's
        Renderer* renderer = nullptr;       // given: the portraits are rendered at load
        bool willDraw = false;              // a renderer comes for Complete: Prepare loads the fonts
        bool sound = false;                 // a sound device and synthesised clips (the window game)
        // Where synthesised clips and rendered portraits are kept between runs; unset: the user's
        // cache folder, empty: nowhere.
        std::optional<std::filesystem::path> cacheDir = std::nullopt;
        ServiceOptions services{};          // --ads, --offline
        // Given and valid: Complete takes the sound device from it instead of opening one.
        AudioOpening* audioOpening = nullptr;
    };

    // Checks the content, opens the save and builds the persistent scene. On failure returns nothing
    // and fills `errors` with the lines to show (one content problem per line).
    static std::unique_ptr<GameRuntime> Create(const Options& options, std::vector<std::string>& errors);
    // Create in two halves, so the first may run on another thread while the window opens. Prepare
    // needs no graphics context: the content, the settings, the fonts, the save, and (with sound)
    // the clips begin to load. Complete runs on the renderer's thread: the sound device, the
    // portraits and the scenes.
    // Complete opens the save; false (and the reason in `errors`) when it cannot.
    static std::unique_ptr<GameRuntime> Prepare(const Options& options, std::vector<std::string>& errors);
    bool Complete(const Options& options, std::vector<std::string>& errors);
    ~GameRuntime();

    // The design data, the tuning texts and the scene's data files; nothing (and every problem found,
    // one per entry) when any of them is broken. `squadforge validate` and the start-up share it.
    static std::optional<Content> LoadContent(const std::filesystem::path& assetRoot,
                                              std::vector<DataError>& errors);

    // Opens the save folder with the protected key from the assets' settings; nothing (and the reason in
    // `errors`) when the settings or the database cannot be opened.
    static std::unique_ptr<SaveStores> OpenSave(const std::filesystem::path& assetRoot,
                                                const std::filesystem::path& saveDir,
                                                std::vector<std::string>& errors);

    Engine& engine() { return engine_; }
    SaveStores& stores() { return *stores_; }
    GameController& gameController() { return *controller_; }
    const DesignData& designData() const { return designData_; }
    const ScriptableObjectLanguage& language() const { return language_; }
    const FieldLayout& fieldLayout() const { return layout_; }
    // The battle manager once the game scene has come to life, else nullptr.
    Manager* manager() const;
    PathService* pathService() const { return pathService_; }
    const SoldierLooks& soldierLooks() const { return looks_; }
    // One portrait per soldier kind (rendered when the runtime was given a renderer, plain squares
    // otherwise) and the four rarity frames, for the interface's card pictures.
    const std::vector<std::shared_ptr<const Bitmap>>& portraits() const { return portraits_; }
    const std::vector<std::shared_ptr<const Bitmap>>& rarityFrames() const { return rarityFrames_; }
    // The sound device, or null when the run is silent.
    AudioBackend* audio() const { return audio_.get(); }

    // Steps frames: fixed ones of 1/60 s, or, with a frame driver set, one driver call per frame
    // (a window runs real frames that way). The first frame runs the game controller's start-up.
    void StepFrames(int frames);
    // Runs one frame in place of the fixed step; null goes back to fixed frames.
    void SetFrameDriver(std::function<void()> driver) { frameDriver_ = std::move(driver); }

private:
    static std::unique_ptr<SaveStores> OpenSave(const Settings& settings,
                                                const std::filesystem::path& saveDir,
                                                std::vector<std::string>& errors);
    GameRuntime(Settings settings, Content content, TextResources texts);
    void BuildPersistentScene(const std::string& systemLanguage);
    std::vector<GameObject*> BuildSoldierTemplates(Scene& scene);
    void BuildLoadingScene();
    void BuildSoundManager(Scene& scene);
    // False (and one log line) when there is no sound device.
    bool OpenAudio(AudioOpening* opening);

    std::filesystem::path assetRoot_;
    Settings settings_;
    DesignData designData_;
    ScriptableObjectLanguage language_;
    FieldLayout layout_;
    std::vector<SoldierTemplateExtra> templateExtras_;
    SoundLibrary sound_;
    SoldierLooks looks_;
    FieldLooks fieldLooks_;            // handed to FieldLooks::SetCurrent by Complete
    InterfaceLayout interfaceLayout_;  // handed to InterfaceScene::SetLayout by Complete
    std::vector<std::shared_ptr<const Bitmap>> portraits_;
    std::vector<std::shared_ptr<const Bitmap>> rarityFrames_;
    // Before the engine: its audio sources still talk to the device while they go.
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<SaveStores> stores_;
    TextResources texts_;
    std::filesystem::path cacheDir_;
    // Before the synthesis, which reads and writes through it until it is finished.
    std::unique_ptr<ClipCache> clipCache_;
    std::optional<SoundLibrary::Synthesis> synthesis_;
    Engine engine_;
    PhysicsWorld physics_{engine_};  // flies the shots; after the engine, which it hooks into
    GameController* controller_ = nullptr;
    PathService* pathService_ = nullptr;
    std::function<void()> frameDriver_;
};

}  // namespace sf
