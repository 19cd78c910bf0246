/*
 * Puts the game scene's interface together in code and connects it to the battle. Build gets the
 * run's layout and a picture lookup, wraps both in one set of widgets, and hands these with the
 * canvas and the two managers to a chain of panel builders, which leave pointers to their pieces
 * in the managers. Calls from elsewhere arrive through hooks: static finders for the gold and
 * notice panels, and the callbacks in the battle manager's screens. The layout is shared by the
 * whole process, so SetLayout must run before Build for its values to be used.
 */
#include "scenes/InterfaceScene.h"

#include <chrono>
#include <utility>

#include "battle/Manager.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiArt.h"
#include "platform/ui/UiSystem.h"
#include "presentation/LanguageManager.h"
#include "scenes/ArmyScreensBuilder.h"
#include "scenes/DragBuilder.h"
#include "scenes/GoldWidgets.h"
#include "scenes/GuidanceBuilder.h"
#include "scenes/InterfaceBuild.h"
#include "scenes/InterfaceCanvasFit.h"
#include "scenes/TroopGuideBuilder.h"
#include "services/BridgeController.h"
#include "ui/CoinEffectUI.h"
#include "ui/EconomyUI.h"
#include "ui/LoseGameUI.h"
#include "ui/NoticeUI.h"
#include "ui/UIEffect.h"
#include "ui/UIManager.h"
#include "ui/WingameUI.h"

namespace sf {

namespace {

// The layout of the run.
std::optional<InterfaceLayout>& CurrentLayout() {
    // Created on the first call and kept until the process ends. Empty means that no layout has
    // been chosen yet; SetLayout and LayoutFor both work on this one object through the returned
    // reference.
    static std::optional<InterfaceLayout> layout;
    return layout;
}

// Reads the file only while no layout is stored. A failed load stores the defaults, so a second
// Build neither reads the file again nor repeats its errors. The result refers to the stored
// object itself, so a later SetLayout changes the values behind it.
const InterfaceLayout& LayoutFor(const std::filesystem::path& assetRoot) {
    std::optional<InterfaceLayout>& layout = CurrentLayout();
    if (!layout) {
        std::vector<DataError> errors;
        layout = InterfaceLayoutLoader::Load(assetRoot, errors);
        for (const DataError& error : errors) Log::Error(error.ToString());
        if (!layout) layout = InterfaceLayout{};
    }
    return *layout;
}

// Interface pictures by name from the SVGs of assets/ui, rasterised for the canvas scale of the
// current screen (started once; the canvas keeps them at its scale afterwards). A name without a
// picture gives none, and the piece is drawn in its plain colour.
SpriteLookup InterfaceSprites(const std::filesystem::path& assetRoot) {
    // A run whose frames nobody sees rasterises no pictures: its pieces keep their plain colours.
    if (Engine::Exists() && Engine::Current().skipPresentation()) {
        return [](std::string_view) -> std::shared_ptr<const Sprite> { return nullptr; };
    }
    UiArt& art = UiArt::Shared();
    // A scale of zero or less marks art that has not been started, so later builds reuse the
    // running one. A failed start is only logged: the interface is still built, with whatever
    // pictures the art can give.
    if (art.scale() <= 0) {
        std::vector<std::string> errors;
        if (!art.Start(assetRoot / "ui", InterfaceCanvasFit::ScaleFor(Screen::width(), Screen::height()),
                       errors)) {
            for (const std::string& error : errors) Log::Error(error);
        }
    }
    return [&art](std::string_view name) -> std::shared_ptr<const Sprite> {
        return art.Has(name) ? art.Get(name) : nullptr;
    };
}

GameObject* BuildCanvas(Scene& scene, Transform& parent) {
    GameObject* root = UiSystem::CreateObject("Interface", nullptr, &scene);
    // The false keeps the canvas's local placement instead of recomputing it to hold its world
    // position under the new parent.
    root->transform().SetParent(&parent, false);
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;  // the whole layout on any shape
    root->AddComponent<InterfaceCanvasFit>()->canvasScaler = scaler;
    GameObject* events = scene.CreateGameObject("EventSystem", &parent);
    events->AddComponent<EventSystem>();
    return root;
}

// Adds the gold display and the coin flight, which gets the display as an argument and therefore
// has to be built second.
void BuildGold(InterfaceBuild& build, const SpriteLookup& sprites) {
    const InterfaceLayout& layout = build.widgets.layout();
    EconomyUI* economy = BuildEconomyPanel(build.root, sprites);
    if (auto* rect = economy->gameObject().GetComponent<RectTransform>()) {
        // With both anchors on the top right corner, sizeDelta is the plain size. By the default
        // sizes the position is (-48, -113): the right edge sits 48 from the canvas edge, and the
        // centre is 48 + 130 / 2 below the top, level with the round buttons of the top row.
        rect->anchorMin = rect->anchorMax = Vector2(1, 1);
        rect->pivot = Vector2(1, 0.5f);
        rect->anchoredPosition =
            Vector2(-layout.sizes.margin, -(layout.sizes.margin + layout.sizes.roundButton * 0.5f));
        rect->sizeDelta = layout.sizes.goldDisplay;
    }
    build.ui.economyPanel = &economy->gameObject();
    // This finder and the callback below look up UIManager::instance at each call instead of
    // holding this build's manager. They are thus not tied to one scene's objects, and without a
    // manager they give null or do nothing.
    EconomyUI::findPanel = [] { return UIManager::instance ? UIManager::instance->economyPanel : nullptr; };
    economy->onGoldGained = [] {
        if (UIManager::instance) UIManager::instance->SetGoldRollCard();
    };
    CoinEffectUI* coins = BuildCoinFlight(build.root, *economy, sprites);
    for (auto [corner, at] :
         {std::pair{coins->botLeft, layout.coinBotLeft}, std::pair{coins->topRight, layout.coinTopRight}}) {
        // A corner that the coin flight did not provide is skipped; the other one is still placed.
        if (!corner) continue;
        if (auto* rect = corner->gameObject().GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = Vector2(0.5f, 0.5f);
            rect->anchoredPosition = at;
        }
    }
}

void BuildNotice(InterfaceBuild& build, const SpriteLookup& sprites) {
    NoticeUI* notice = BuildNoticePanel(build.root, sprites, "OK", "\u00D7");
    build.ui.noticePanel = &notice->gameObject();
    // OK is worded by the language manager like every other button.
    if (Transform* ok = notice->transform().FindDescendant("NoticeUI.PressedOkBtn")) {
        // The label is found by object names, so renaming the button or its "Label" child in the
        // panel's builder leaves okBtnNotification unset here without any error.
        if (Transform* label = ok->Find("Label"))
            build.language.okBtnNotification = label->gameObject().GetComponent<Text>();
    }
    NoticeUI::findPanel = [] { return UIManager::instance ? UIManager::instance->noticePanel : nullptr; };
}

// The battle manager calls the interface through these.
void PlugIntoBattle(Manager& manager, UIManager& ui, LanguageManager& language) {
    // The callbacks that capture ui and language hold plain references, so both managers have to
    // live as long as the battle manager may call them.
    BattleScreens& screens = manager.screens;
    screens.startTexts = [&language] { language.SetText(); };
    screens.userCounterChanged = [&ui](int amount) { ui.SetAmountUserTxt(amount); };
    screens.enemyCounterChanged = [&ui](int amount) { ui.SetAmountEnemyTxt(amount); };
    screens.levelPrepared = [&ui](int level) { ui.SetLevelText(level); };
    screens.fightBegan = [&ui](int level) { ui.OnFightBegan(level); };
    screens.battleEnded = [&ui] { ui.StopAllCoroutineIngame(); };
    // The end screens are looked up when the battle ends, not now. If the wanted one does not
    // exist at that moment, nothing is shown.
    screens.endScreen = [](bool isWin) {
        if (isWin) {
            if (WingameUI* win = WingameUI::Instance()) win->OnStart();
        } else if (LoseGameUI* lose = LoseGameUI::Instance()) {
            lose->OnStart();
        }
    };
}

}  // namespace

void InterfaceScene::SetLayout(InterfaceLayout layout) {
    // Fills the shared slot, after which LayoutFor no longer touches the file.
    CurrentLayout() = std::move(layout);
}

UIManager* InterfaceScene::Build(Scene& scene, Transform& parent, Manager& manager,
                                 const std::filesystem::path& assetRoot,
                                 const ScriptableObjectLanguage* languages) {
    const auto started = std::chrono::steady_clock::now();
    const InterfaceLayout& layout = LayoutFor(assetRoot);
    const SpriteLookup sprites = InterfaceSprites(assetRoot);
    // The widgets carry layout and pictures to every builder that receives the build below, so all
    // panels work from the same sizes and colours.
    InterfaceWidgets widgets(layout, sprites);

    GameObject* canvas = BuildCanvas(scene, parent);
    auto* root = canvas->GetComponent<RectTransform>();
    // The managers are set up while their objects are inactive, so they wake to a complete interface.
    GameObject* shell = scene.CreateGameObject("UIManager", &parent);
    shell->SetActive(false);
    auto* ui = shell->AddComponent<UIManager>();
    ui->timeAutoSpawn = layout.timeAutoSpawn;
    ui->priceShortColor = layout.colors.danger;
    GameObject* texts = scene.CreateGameObject("LanguageManager", &parent);
    texts->SetActive(false);
    auto* language = texts->AddComponent<LanguageManager>();
    language->scriptableLanguage = languages;
    GameObject* effects = scene.CreateGameObject("UIEffect", &parent);
    effects->AddComponent<UIEffect>();
    // An existing bridge is kept, so building the interface again does not add a second one.
    if (!BridgeController::instance)
        scene.CreateGameObject("BridgeController", &parent)->AddComponent<BridgeController>();

    // Bundles what the builders share. It lives only until Build returns, so a click handler must
    // copy the pointers it needs and not refer to the bundle.
    InterfaceBuild build{scene, *root, widgets, *ui, *language};
    BuildArrangement(build);
    BuildIngamePanel(build);
    BuildEndScreens(build);
    BuildGold(build, sprites);
    BuildLaterPanels(build);
    BuildNotice(build, sprites);
    BuildPausePanel(build);
    ArmyScreensBuilder::Build(build);  // the barrack and roll screens in their placeholder panels
    DragBuilder::Build(build);         // the drag of squads and cards, its floating card
    TroopGuideBuilder::Build(build);   // the troop guide and its detail card

    PlugIntoBattle(manager, *ui, *language);
    GuidanceBuilder::Build(build, manager);  // tutorials, unlock, settings, shop, rating; after the battle hooks
    // Both objects wait until here because the builders above are still filling their fields. The
    // language manager is switched on before the UIManager.
    texts->SetActive(true);
    shell->SetActive(true);
    // Adding 0.5 before the cast rounds to the nearest millisecond: 12.6 becomes 13.1 and is
    // logged as 13.
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    Log::Info("squadforge: interface built in " + std::to_string(static_cast<int>(took.count() + 0.5)) +
              " ms");
    return ui;
}

}  // namespace sf
