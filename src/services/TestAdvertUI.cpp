/*
 * Builds the two advert panels in code and runs the one on screen. Open stores the callback, and
 * that stored callback doubles as the "showing" state that the buttons and Update check. Both
 * buttons and the end of the countdown lead to Finish, which hides the panels and hands the result
 * back once. The panels are reused from one advert to the next, so Open has to reset the remaining
 * time.
 */
#include "services/TestAdvertUI.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sf {

namespace {

constexpr Color kBackdrop(0.047f, 0.063f, 0.118f, 0.97f);
constexpr Color kCard(0.957f, 0.929f, 0.847f);
constexpr Color kInk(0.106f, 0.122f, 0.184f);
constexpr Color kClose(0.35f, 0.38f, 0.45f);
constexpr Color kSkip(0.85f, 0.33f, 0.29f);

// Anchors on opposite corners with no extra size make the object follow its parent's rectangle.
RectTransform* Stretch(GameObject* object) {
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchorMin = Vector2(0, 0);
    rect->anchorMax = Vector2(1, 1);
    rect->sizeDelta = Vector2(0, 0);
    return rect;
}

RectTransform* Place(GameObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rect = object->GetComponent<RectTransform>();
    // One point serves as both anchors and pivot, so `position` is the offset of that same point
    // of the object: anchor (1, 1) with (-40, -40) puts its top right corner 40 units in from the
    // parent's.
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

Text* Label(RectTransform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& text, int fontSize, Color color) {
    GameObject* object = UiSystem::CreateObject(std::move(name), &parent);
    Place(object, anchor, position, size);
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    // The text may shrink to half its size to fit its box: a title of 76 goes down to 38 at the
    // least.
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = fontSize / 2;
    label->resizeTextMaxSize = fontSize;
    // The label takes no touches, so a press on a button's caption reaches the button beneath it.
    label->raycastTarget = false;
    return label;
}

Button* AddButton(RectTransform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& caption, Color color) {
    GameObject* object = UiSystem::CreateObject(std::move(name), &parent);
    Place(object, anchor, position, size);
    object->AddComponent<Image>()->color = color;
    RectTransform* rect = object->GetComponent<RectTransform>();
    Text* text = Label(*rect, "Label", Vector2(0.5f, 0.5f), Vector2(0, 0), size, caption, 56, Color::white());
    // Replaces the fixed box given to Label, so the caption follows the button's own rectangle.
    Stretch(&text->gameObject());
    return object->AddComponent<Button>();
}

// A full-screen panel that takes every touch meant for the game below, with the advert's card.
RectTransform* Panel(RectTransform& root, const char* name, const char* labelName, const std::string& title,
                     const std::string& body) {
    GameObject* panel = UiSystem::CreateObject(name, &root);
    RectTransform* rect = Stretch(panel);
    panel->AddComponent<Image>()->color = kBackdrop;
    // The card keeps a share of the screen, so it fits a landscape window too.
    GameObject* card = UiSystem::CreateObject("AdvertCard", rect);
    RectTransform* cardRect = Stretch(card);
    // Anchors as shares of the panel: 8% is left free at each side and 20% above and below, so the
    // card is 84% wide and 60% high.
    cardRect->anchorMin = Vector2(0.08f, 0.2f);
    cardRect->anchorMax = Vector2(0.92f, 0.8f);
    card->AddComponent<Image>()->color = kCard;
    Label(*cardRect, labelName, Vector2(0.5f, 1), Vector2(0, -70), Vector2(760, 140), title, 76, kInk);
    Label(*cardRect, "AdvertBody", Vector2(0.5f, 0.5f), Vector2(0, -40), Vector2(740, 360), body, 48, kInk)
        ->fontStyle = FontStyle::Normal;
    // Panels start hidden; Open shows the one it needs.
    panel->SetActive(false);
    return rect;
}

}  // namespace

TestAdvertUI* TestAdvertUI::Build(Scene& scene, float rewardedSeconds) {
    GameObject* root = UiSystem::CreateObject("AdvertCanvas", nullptr, &scene);
    // Kept inactive until the panels and the countdown label are assigned, because Open, Finish
    // and ShowCountdown use them without a null check.
    root->SetActive(false);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    RectTransform* rootRect = root->GetComponent<RectTransform>();
    auto* ui = root->AddComponent<TestAdvertUI>();
    ui->rewardedSeconds = rewardedSeconds;

    RectTransform* inter = Panel(*rootRect, "interstitialPanel", "interstitialTxt", "Test advert",
                                 "An interstitial advert of the test network. Close it to go on.");
    AddButton(*inter, "TestAdvertUI.PressedCloseBtn", Vector2(1, 1), Vector2(-40, -40), Vector2(150, 150), "X",
              kClose)
        ->onClick.AddListener([ui] { ui->PressedCloseBtn(); });
    ui->interstitialPanel = &inter->gameObject();

    RectTransform* rewarded = Panel(*rootRect, "rewardedPanel", "rewardedTxt", "Test rewarded advert",
                                    "Watch to the end for the reward. Skipping pays nothing.");
    ui->countdownTxt = Label(*rewarded, "countdownTxt", Vector2(0.5f, 0.1f), Vector2(0, 0), Vector2(760, 120), "",
                             60, Color::white());
    AddButton(*rewarded, "TestAdvertUI.PressedSkipBtn", Vector2(1, 1), Vector2(-40, -40), Vector2(260, 130),
              "Skip", kSkip)
        ->onClick.AddListener([ui] { ui->PressedSkipBtn(); });
    ui->rewardedPanel = &rewarded->gameObject();

    root->SetActive(true);
    return ui;
}

// `onFinished` must hold a callable: IsShowing is read from it, so with an empty one the buttons
// and the countdown would do nothing.
void TestAdvertUI::Open(AdvertKind kind, Finished onFinished) {
    // One advert at a time: one still on screen ends unwatched first.
    if (IsShowing()) Finish(false);
    showing = kind;
    finished = std::move(onFinished);
    remaining = rewardedSeconds;
    // Writes the full time before the panel appears, so the last advert's text is not seen for a
    // frame.
    if (kind == AdvertKind::Rewarded) ShowCountdown();
    interstitialPanel->SetActive(kind == AdvertKind::Interstitial);
    rewardedPanel->SetActive(kind == AdvertKind::Rewarded);
}

void TestAdvertUI::PressedCloseBtn() {
    // A press that comes after the advert has ended, or while the other kind is up, is ignored, so
    // the callback cannot run a second time.
    if (IsShowing() && showing == AdvertKind::Interstitial) Finish(true);
}

void TestAdvertUI::PressedSkipBtn() {
    if (IsShowing() && showing == AdvertKind::Rewarded) Finish(false);
}

void TestAdvertUI::Update() {
    // Only the rewarded advert runs on time; an interstitial stays until it is closed or another
    // advert replaces it.
    if (!IsShowing() || showing != AdvertKind::Rewarded) return;
    // Real time: an advert plays on whatever the game's speed or pause.
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 0) {
        Finish(true);
        return;
    }
    ShowCountdown();
}

void TestAdvertUI::ShowCountdown() {
    // Rounded up, so the count starts at the full time and does not show 0 while waiting: 4.2
    // seconds left reads "5 s", and 0.3 reads "1 s".
    countdownTxt->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) + " s";
}

void TestAdvertUI::Finish(bool watched) {
    interstitialPanel->SetActive(false);
    rewardedPanel->SetActive(false);
    // The callback is taken out before it is called. IsShowing is false by then, so the callback
    // may call Open for the next advert without that one being ended or its callback cleared here.
    Finished done = std::move(finished);
    finished = nullptr;
    if (done) done(showing, watched);
}

}  // namespace sf
