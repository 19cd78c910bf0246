/*
 * Builds the win, lose and pause screens and the empty panels that other builders fill. Each
 * finished screen is a panel stretched over the interface root, with a backdrop, a popup and a
 * screen component whose methods the buttons call. Texts and objects made on the way are stored in
 * that component, in the language manager or in UIManager, which is how later code reaches them.
 * The panels are left inactive. BuildLaterPanels has to run before any builder that looks up one
 * of its panels in UIManager.
 */
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "presentation/LanguageManager.h"
#include "scenes/InterfaceBuild.h"
#include "ui/LoseGameUI.h"
#include "ui/PauseGameUI.h"
#include "ui/UIManager.h"
#include "ui/WingameUI.h"

namespace sf {

namespace {

const Vector2 kCentre(0.5f, 0.5f);
using Weight = InterfaceWidgets::Weight;

// Three stars across the popup's top edge, the middle one higher and larger; dimmed after a loss.
void Stars(const InterfaceWidgets& w, RectTransform& popup, float top, bool lit) {
    const Color tint = lit ? w.layout().colors.gold : w.layout().colors.disabled;
    const float xs[3] = {-210, 0, 210};
    const float ys[3] = {top - 40, top + 10, top - 40};
    const float sizes[3] = {170, 220, 170};
    for (int i = 0; i < 3; ++i) {
        Image* star = w.Icon("Star" + std::to_string(i), popup, "star_large", kCentre, Vector2(xs[i], ys[i]),
                             sizes[i], tint);
        // The tint passed above serves a star without a picture. When there is a picture, white
        // leaves its own colours as they are and the grey darkens it.
        if (star->sprite) star->color = lit ? Color::white() : Color(0.45f, 0.48f, 0.56f, 1);
    }
}

// The amount row: a coin and the number in gold.
Text* GoldRow(const InterfaceWidgets& w, RectTransform& popup, const std::string& name, float y) {
    // Returns the number's text for the screen to fill in. The label is moved 50 to the right of
    // the centre to make room for the coin at the left end.
    RectTransform* row =
        InterfaceWidgets::Box("GoldRow", popup, kCentre, kCentre, Vector2(0, y), Vector2(560, 136));
    RectTransform* pill = InterfaceWidgets::Stretch("Pill", *row);
    w.Picture(*pill, "bubble", w.layout().colors.outline.WithAlpha(0.6f))->raycastTarget = false;
    w.Icon("Coin", *row, "coin", Vector2(0, 0.5f), Vector2(90, 0), 112, w.layout().colors.gold);
    return w.Label(name, *row, kCentre, Vector2(50, 0), Vector2(360, 120), 96, Weight::Bold,
                   w.layout().colors.gold);
}

// An advert button: the play mark, the amount with a coin.
Text* AdvertButton(const InterfaceWidgets& w, RectTransform& popup, const std::string& name,
                   const std::string& labelName, float y, Vector2 size, std::function<void()> onClick,
                   GameObject** object) {
    const auto& c = w.layout().colors;
    auto button = w.MakeButton(name, popup, kCentre, Vector2(0, y), size, "btn_blue", c.secondary,
                               c.secondaryEdge, std::move(onClick));
    w.Icon("Play", *button.face, "play", Vector2(0, 0.5f), Vector2(80, 0), size.y * 0.5f, Color::white());
    // The label is 300 narrower than the button, which leaves 150 on each side for the play mark
    // and the coin: a button 640 wide has a label of 340.
    Text* amount = w.Label(labelName, *button.face, kCentre, Vector2(0, 0),
                           Vector2(size.x - 300, size.y - 40), 64, Weight::Bold, c.gold);
    w.Icon("Coin", *button.face, "coin", Vector2(1, 0.5f), Vector2(-80, 0), size.y * 0.5f, c.gold);
    *object = &button.rect->gameObject();
    return amount;
}

// The button that leaves an end screen. Its label is returned empty of text, and the callers store
// it in the language manager.
Text* NextButton(const InterfaceWidgets& w, RectTransform& popup, const std::string& name,
                 const std::string& labelName, float y, std::function<void()> onClick) {
    const auto& c = w.layout().colors;
    const Vector2 size(540, 170);
    auto button = w.MakeButton(name, popup, kCentre, Vector2(0, y), size, "btn_green", c.primary,
                               c.primaryEdge, std::move(onClick));
    return w.Label(labelName, *button.face, kCentre, Vector2(0, 0), size - Vector2(60, 40), 64);
}

// The common frame of both end screens. The panel is the result, and the popup comes back through
// the reference, so the caller can put its component on the panel and its contents in the popup.
RectTransform* EndPanel(InterfaceBuild& build, const std::string& name, RectTransform*& popup) {
    RectTransform* panel = InterfaceWidgets::Stretch(name, build.root);
    build.widgets.Backdrop(*panel);
    popup =
        build.widgets.Panel("Popup", *panel, kCentre, Vector2(0, -40), build.widgets.layout().sizes.endPanel);
    return panel;
}

void BuildWinPanel(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    // Positions are measured from the popup's centre, so half is its upper edge and -half its
    // lower one. For a popup 1000 high, the reward title is at 280, the gold row at 140 and the
    // next button at -340. The advert button keeps a fixed place near the centre whatever the
    // height.
    const float half = w.layout().sizes.endPanel.y * 0.5f;
    RectTransform* popup = nullptr;
    RectTransform* panel = EndPanel(build, "winPanel", popup);
    auto* screen = panel->gameObject().AddComponent<WingameUI>();
    screen->popup = &popup->transform();
    Stars(w, *popup, half, true);
    build.language.reward = w.Label("reward", *popup, kCentre, Vector2(0, half - 220), Vector2(720, 96), 72);
    screen->goldTxt = GoldRow(w, *popup, "WingameUI.goldTxt", half - 360);
    // The button's handler captures the screen component by raw pointer; both belong to the same
    // panel. The advert button's object is written straight into the screen's watchAdsBtn.
    screen->goldAdsTxt = AdvertButton(
        w, *popup, "WingameUI.OnWatchAds", "WingameUI.goldAdsTxt", -40, Vector2(640, 180),
        [screen] { screen->OnWatchAds(); }, &screen->watchAdsBtn);
    build.language.nextWin = NextButton(w, *popup, "WingameUI.OnNextPressed", "nextWin", -half + 160,
                                        [screen] { screen->OnNextPressed(); });
    build.ui.winPanel = &panel->gameObject();
    panel->gameObject().SetActive(false);
}

void BuildLosePanel(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    // As on the win screen, the title, gold row and next button follow the popup's edges, while
    // the two advert buttons keep fixed places: the replay covers -90 to 90 and the gold button
    // -265 to -115, leaving a gap of 25.
    const float half = w.layout().sizes.endPanel.y * 0.5f;
    RectTransform* popup = nullptr;
    RectTransform* panel = EndPanel(build, "losePanel", popup);
    auto* screen = panel->gameObject().AddComponent<LoseGameUI>();
    screen->popup = &popup->transform();
    Stars(w, *popup, half, false);
    build.language.rewardLose =
        w.Label("rewardLose", *popup, kCentre, Vector2(0, half - 220), Vector2(720, 96), 72);
    screen->goldRewardTxt = GoldRow(w, *popup, "LoseGameUI.goldRewardTxt", half - 360);

    // The replay with a tripled army: the word over the power it brings.
    const Vector2 size(640, 180);
    auto replay = w.MakeButton("LoseGameUI.OnWatchAds", *popup, kCentre, Vector2(0, 0), size, "btn_red",
                               c.danger, c.dangerEdge, [screen] { screen->OnWatchAds(); });
    w.Icon("Play", *replay.face, "play", Vector2(0, 0.5f), Vector2(80, 0), 90, Color::white());
    // Two lines share the button: this one covers -4 to 76 and the power line below it -71 to -9,
    // so they don't touch. Both are moved 40 to the right and cut by 220 in width to clear the
    // play mark.
    build.language.rematch =
        w.Label("rematch", *replay.face, kCentre, Vector2(40, 36), Vector2(size.x - 220, 80), 60);
    build.language.power = w.Label("power", *replay.face, kCentre, Vector2(40, -40),
                                   Vector2(size.x - 220, 62), 48, Weight::Bold, c.gold);
    GameObject* goldButton = nullptr;
    screen->goldAdsTxt = AdvertButton(
        w, *popup, "LoseGameUI.OnWatchAdsAddGold", "LoseGameUI.goldAdsTxt", -190, Vector2(640, 150),
        [screen] { screen->OnWatchAdsAddGold(); }, &goldButton);
    // On this screen watchAdsBtn is the button for extra gold, not the replay, although the
    // replay's handler is the one called OnWatchAds.
    screen->watchAdsBtn = goldButton;
    build.language.nextLose = NextButton(w, *popup, "LoseGameUI.OnNextPressed", "nextLose", -half + 150,
                                         [screen] { screen->OnNextPressed(); });
    build.ui.losePanel = &panel->gameObject();
    panel->gameObject().SetActive(false);
}

}  // namespace

// Both panels are built up front and stay hidden, so UIManager, the language manager and the
// scene's root in the build must be ready by now.
void BuildEndScreens(InterfaceBuild& build) {
    BuildWinPanel(build);
    BuildLosePanel(build);
}

void BuildPausePanel(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    const Vector2 size = w.layout().sizes.pausePanel;
    RectTransform* panel = InterfaceWidgets::Stretch("pausePanel", build.root);
    // Every touch lands on the backdrop: nothing under the pause screen reacts.
    w.Backdrop(*panel);
    RectTransform* popup = w.Panel("Popup", *panel, kCentre, Vector2(), size);
    // The offsets are shares of the popup's height, so they follow the layout: at 1000 high, the
    // icon is 180 above the centre and the resume button 220 below it.
    w.Icon("PauseIcon", *popup, "pause", kCentre, Vector2(0, size.y * 0.18f), 200, c.secondary);
    auto* screen = panel->gameObject().AddComponent<PauseGameUI>();
    screen->popup = &popup->transform();
    auto resume = w.MakeButton("PauseGameUI.OnResumePressed", *popup, kCentre, Vector2(0, -size.y * 0.22f),
                               Vector2(420, 170), "btn_green", c.primary, c.primaryEdge,
                               [screen] { screen->OnResumePressed(); });
    // The button shows the play mark instead of a word, so it needs no text from the language
    // manager.
    w.Icon("Play", *resume.face, "play", kCentre, Vector2(), 100, Color::white());
    build.ui.pausePanel = &panel->gameObject();
    panel->gameObject().SetActive(false);
}

void BuildLaterPanels(InterfaceBuild& build) {
    UIManager& ui = build.ui;
    // Each entry pairs an object name with the address of the UIManager field that will point to
    // the panel. A further panel needs only another pair, but its field must have the same type as
    // the others, since the list holds a single pair type.
    for (auto [name, field] :
         {std::pair{"barrackPanel", &ui.barrackPanel}, std::pair{"ratePanel", &ui.ratePanel},
          std::pair{"rollPanel", &ui.rollPanel}, std::pair{"troopInfoPanel", &ui.troopInfoPanel},
          std::pair{"unlockSoldierPanel", &ui.unlockSoldierPanel},
          std::pair{"tutorialPanel", &ui.tutorialPanel}, std::pair{"settingPanel", &ui.settingPanel},
          std::pair{"shopPanel", &ui.shopPanel}}) {
        RectTransform* panel = InterfaceWidgets::Stretch(name, build.root);
        *field = &panel->gameObject();
        // Hidden while still empty: a placeholder stretched over the whole interface has nothing
        // to show until its builder has filled it.
        panel->gameObject().SetActive(false);
    }
}

}  // namespace sf
