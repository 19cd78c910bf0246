/*
 * Assembles three pieces of interface in code: a gold counter with an add button, a notice with
 * two buttons, and the set-up for coins flying to the counter. Each builder creates its objects
 * under the given parent, wires the fields and clicks of one controlling component and returns
 * that component. Pictures come through a lookup that may be empty or find nothing, and flat
 * colours then stand in. The counter has to exist before the coin flight, which searches it for
 * the icon to aim at.
 */
#include "scenes/GoldWidgets.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/CoinEffectUI.h"
#include "ui/EconomyUI.h"
#include "ui/JumpObject.h"
#include "ui/NoticeUI.h"
#include "ui/UIEffect.h"

namespace sf {

namespace {

// Navy, green and blue are only fallbacks for a missing sprite. Gold is that for the coin but also
// colours the gold number, while the ink and dim colours apply whatever the lookup finds.
constexpr Color kGold(1.0f, 0.784f, 0.239f);           // #FFC83D
constexpr Color kInk(0.059f, 0.082f, 0.149f);          // #0F1526, outlines
constexpr Color kNavy(0.118f, 0.165f, 0.290f, 0.92f);  // #1E2A4A at 92 %
constexpr Color kGreen(0.298f, 0.769f, 0.353f);        // #4CC45A
constexpr Color kBlue(0.227f, 0.557f, 0.902f);         // #3A8EE6
constexpr Color kDim(0, 0, 0, 0.5f);

RectTransform* RectOf(GameObject* object) {
    return object->GetComponent<RectTransform>();
}

// Uses one point as both anchor and pivot, so `position` is the offset between the same point of
// parent and child: anchor (1, 1) with (-48, -48) puts the top right corner 48 units inside the
// parent's. As both anchors coincide, `size` is the real size.
RectTransform* Place(GameObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rect = RectOf(object);
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

// With the anchors on opposite corners, sizeDelta is the difference from the parent's size, so
// zero fills the parent. A caller can then set a negative value to shrink the object while it
// still follows the parent.
RectTransform* Stretch(GameObject* object) {
    RectTransform* rect = RectOf(object);
    rect->anchorMin = Vector2(0, 0);
    rect->anchorMax = Vector2(1, 1);
    rect->sizeDelta = Vector2(0, 0);
    return rect;
}

// A sliced sprite when the library has one, the plain colour otherwise.
Image* AddImage(GameObject* object, const SpriteLookup& sprites, std::string_view name, Color color) {
    auto* image = object->AddComponent<Image>();
    // An empty lookup must not be called, so it is tested first and counts as having no sprite.
    image->sprite = sprites ? sprites(name) : nullptr;
    image->color = color;
    // White leaves the sprite's own colours untinted. Callers that need a picture scaled whole
    // have to reset the type afterwards.
    if (image->sprite) {
        image->type = Image::Type::Sliced;
        image->color = Color::white();
    }
    return image;
}

Text* AddLabel(GameObject* object, std::string_view text, int size, Color color) {
    auto* label = object->AddComponent<Text>();
    label->text = std::string(text);
    label->fontSize = size;
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    // Long text shrinks from `size` down to 34 to fit its box, so `size` should not be below 34.
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 34;
    label->resizeTextMaxSize = size;
    // Touches pass through the text to the image beneath it.
    label->raycastTarget = false;
    auto* outline = object->AddComponent<Outline>();
    outline->effectColor = kInk;
    outline->effectDistance = Vector2(3, -3);
    return label;
}

Button* AddButton(RectTransform& parent, std::string name, const SpriteLookup& sprites,
                  std::string_view sprite, Color color, Vector2 anchor, Vector2 position, Vector2 size,
                  std::string_view label, int fontSize) {
    // The image on this object is what receives the touch. The caption is a child that fills it,
    // which lets the text be fitted to the whole button. The click listener is left to the caller.
    GameObject* object = UiSystem::CreateObject(std::move(name), &parent);
    Place(object, anchor, position, size);
    AddImage(object, sprites, sprite, color);
    auto* button = object->AddComponent<Button>();
    object->AddComponent<UIEffectButton>();
    GameObject* caption = UiSystem::CreateObject("Label", RectOf(object));
    Stretch(caption);
    AddLabel(caption, label, fontSize, Color::white());
    return button;
}

}  // namespace

EconomyUI* BuildEconomyPanel(RectTransform& parent, const SpriteLookup& sprites) {
    GameObject* panel = UiSystem::CreateObject("economyPanel", &parent);
    // Held inactive until goldTxt and the click listener are set, so EconomyUI does not start
    // without its label.
    panel->SetActive(false);
    RectTransform* rect = Place(panel, Vector2(1, 1), Vector2(-48, -48), Vector2(400, 120));

    GameObject* pill = UiSystem::CreateObject("GoldPill", rect);
    RectTransform* pillRect = Stretch(pill);
    // Inside the 400 by 120 panel this gives a pill of 300 by 104, moved 20 units left of where it
    // would otherwise sit.
    pillRect->sizeDelta = Vector2(-100, -16);
    pillRect->anchoredPosition = Vector2(-20, 0);
    AddImage(pill, sprites, "panel", kNavy)->raycastTarget = false;

    GameObject* icon = UiSystem::CreateObject("CoinIcon", rect);
    Place(icon, Vector2(0, 0.5f), Vector2(0, 0), Vector2(110, 110));
    Image* coin = AddImage(icon, sprites, "coin", kGold);
    // Undoes the slicing AddImage chooses when it finds a sprite; a coin has to scale as one
    // picture and keep its proportions.
    coin->type = Image::Type::Simple;
    coin->preserveAspect = true;
    coin->raycastTarget = false;

    GameObject* number = UiSystem::CreateObject("GoldTxt", rect);
    // Measured from the panel's left edge, the icon ends at 110, the number runs from 116 to 292
    // and the add button starts at 300, so none of them overlap. Widening the number by more than
    // 8 would push it under the button.
    Place(number, Vector2(0, 0.5f), Vector2(116, 0), Vector2(176, 100));
    Text* goldTxt = AddLabel(number, "0", 60, kGold);
    goldTxt->alignment = TextAnchor::MiddleLeft;

    auto* economy = panel->AddComponent<EconomyUI>();
    Button* add = AddButton(*rect, "EconomyUI.PressedAddGold", sprites, "btn_green", kGreen, Vector2(1, 0.5f),
                            Vector2(0, 0), Vector2(100, 100), "+", 60);
    // The component is captured as a plain pointer. It sits on the panel that also holds the
    // button, so the two belong to the same object tree.
    add->onClick.AddListener([economy] { economy->PressedAddGold(); });
    economy->goldTxt = goldTxt;
    panel->SetActive(true);
    return economy;
}

NoticeUI* BuildNoticePanel(RectTransform& parent, const SpriteLookup& sprites, std::string_view okLabel,
                           std::string_view backLabel) {
    GameObject* panel = UiSystem::CreateObject("noticePanel", &parent);
    RectTransform* rect = Stretch(panel);
    // The dimmed backdrop takes every touch meant for what lies under the notice.
    panel->AddComponent<Image>()->color = kDim;

    GameObject* popup = UiSystem::CreateObject("Popup", rect);
    RectTransform* popupRect = Place(popup, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(880, 560));
    popupRect->pivot = Vector2(0.5f, 0.5f);
    AddImage(popup, sprites, "panel", kNavy);

    // The message and the merge tutorial each get their own holder filling the popup, so NoticeUI
    // can switch one without the other. The tutorial's holder starts hidden and empty.
    GameObject* message = UiSystem::CreateObject("NoticeContent", popupRect);
    RectTransform* messageRect = Stretch(message);
    GameObject* body = UiSystem::CreateObject("noticeTxt", messageRect);
    // Below the close button's corner and above OK, so a four-line message touches neither.
    Place(body, Vector2(0.5f, 1), Vector2(0, -150), Vector2(760, 230));
    // Starts empty, with the text object handed to NoticeUI below. AddLabel makes everything bold,
    // hence the return to the normal style.
    Text* noticeTxt = AddLabel(body, "", 48, Color::white());
    noticeTxt->fontStyle = FontStyle::Normal;

    GameObject* mergeTutorial = UiSystem::CreateObject("TutorialMerge", popupRect);
    Stretch(mergeTutorial);
    mergeTutorial->SetActive(false);

    auto* notice = panel->AddComponent<NoticeUI>();
    // In the 560 high popup OK spans 382 to 512 below the top edge (560 - 48 - 130 = 382), and the
    // text box ends at 150 + 230 = 380. Only 2 units separate them, so a taller box or button
    // needs the other moved.
    Button* ok = AddButton(*popupRect, "NoticeUI.PressedOkBtn", sprites, "btn_green", kGreen,
                           Vector2(0.5f, 0), Vector2(0, 48), Vector2(380, 130), okLabel, 56);
    ok->onClick.AddListener([notice] { notice->PressedOkBtn(); });
    Button* back = AddButton(*popupRect, "NoticeUI.PressedBackBtn", sprites, "btn_blue", kBlue, Vector2(1, 1),
                             Vector2(-24, -24), Vector2(120, 120), backLabel, 56);
    back->onClick.AddListener([notice] { notice->PressedBackBtn(); });

    notice->noticeTxt = noticeTxt;
    notice->popup = &popup->transform();
    notice->noticeObj = message;
    notice->tutorialMergeObj = mergeTutorial;
    // The notice is handed back hidden, so the caller has to bring it up.
    panel->SetActive(false);
    return notice;
}

CoinEffectUI* BuildCoinFlight(RectTransform& parent, EconomyUI& economy, const SpriteLookup& sprites) {
    GameObject* root = UiSystem::CreateObject("coinFlight", &parent);
    root->SetActive(false);
    RectTransform* rect = Stretch(root);

    GameObject* container = UiSystem::CreateObject("CoinParent", rect);
    Place(container, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(0, 0))->pivot = Vector2(0.5f, 0.5f);
    // Two sizeless markers at (-200, -120) and (200, 120) span a 400 by 240 area around the centre
    // of the parent.
    GameObject* low = UiSystem::CreateObject("BotLeft", rect);
    Place(low, Vector2(0.5f, 0.5f), Vector2(-200, -120), Vector2(0, 0))->pivot = Vector2(0.5f, 0.5f);
    GameObject* high = UiSystem::CreateObject("TopRight", rect);
    Place(high, Vector2(0.5f, 0.5f), Vector2(200, 120), Vector2(0, 0))->pivot = Vector2(0.5f, 0.5f);

    GameObject* prefab = parent.gameObject().scene().CreateTemplate("CoinUi");
    // The template does not come from UiSystem::CreateObject, so it is given its RectTransform
    // explicitly before it is sized.
    auto* prefabRect = prefab->AddComponent<RectTransform>();
    prefabRect->sizeDelta = Vector2(84, 84);
    Image* coin = AddImage(prefab, sprites, "coin", kGold);
    coin->type = Image::Type::Simple;
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    prefab->AddComponent<JumpObject>();

    auto* flight = root->AddComponent<CoinEffectUI>();
    flight->botLeft = &low->transform();
    flight->topRight = &high->transform();
    flight->coinParent = &container->transform();
    // Found by the name BuildEconomyPanel gives the icon. If that name changes, nothing fails: the
    // target quietly becomes the panel itself.
    Transform* icon = economy.transform().FindDescendant("CoinIcon");
    flight->target = icon != nullptr ? icon : &economy.transform();
    flight->prefabCoinUi = prefab;
    // Activated last, once CoinEffectUI has its markers, target and coin template.
    root->SetActive(true);
    return flight;
}

}  // namespace sf
