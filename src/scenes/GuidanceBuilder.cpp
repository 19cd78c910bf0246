/*
 * Fills the panels that the shell left empty: each Build function attaches a screen component to
 * its panel, creates the widgets under it and stores them in that component's fields, with the
 * translatable captions going to LanguageManager. A panel that UIManager lacks is skipped. Button
 * callbacks hold the component they were made with, while the shell and battle hooks look a screen
 * up through Instance() when they fire and do nothing if there is none. Build must run after the
 * notice, the roll panel and the battle callbacks exist, because it adds to all three.
 */
#include "scenes/GuidanceBuilder.h"

#include <string>

#include "battle/Manager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageManager.h"
#include "scenes/InterfaceBuild.h"
#include "state/GameController.h"
#include "ui/NoticeUI.h"
#include "ui/RateUI.h"
#include "ui/SettingUI.h"
#include "ui/ShopUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIManager.h"
#include "ui/UnlockSoldierUI.h"

namespace sf {

namespace {

using Weight = InterfaceWidgets::Weight;
// Anchors are fractions of the parent with y growing upwards, so an offset of -100 from kTop lies
// 100 units below the top edge.
const Vector2 kCentre(0.5f, 0.5f);
const Vector2 kTop(0.5f, 1);
const Vector2 kTopRight(1, 1);

Text* Caption(const InterfaceWidgets& w, const std::string& name, RectTransform& parent, Vector2 anchor,
              Vector2 position, Vector2 size, int fontSize, Color color = Color::white()) {
    // Captions often lie on top of button faces. With raycastTarget off, a tap on the words
    // reaches the button beneath them.
    Text* text = w.Label(name, parent, anchor, position, size, fontSize, Weight::Bold, color);
    text->raycastTarget = false;
    return text;
}

// A caption of a sentence or two: it wraps before it shrinks.
Text* Sentence(const InterfaceWidgets& w, const std::string& name, RectTransform& parent, Vector2 anchor,
               Vector2 position, Vector2 size, int fontSize) {
    Text* text = Caption(w, name, parent, anchor, position, size, fontSize);
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    return text;
}

// A dimmed screen with a raised body in the middle; returns the body.
RectTransform* Popup(const InterfaceWidgets& w, GameObject& panelObject, Vector2 size) {
    // The panel object must already carry a RectTransform, since everything here is built under
    // it. The backdrop comes first and the body after it, because later siblings draw over earlier
    // ones.
    auto* panel = panelObject.GetComponent<RectTransform>();
    w.Backdrop(*panel);
    // The panel art is a little see-through; a backing keeps the screen behind out of the text.
    RectTransform* body = InterfaceWidgets::Box("popup", *panel, kCentre, Vector2(), size);
    // The backing is kept a little smaller than the face so that it does not show past its edges:
    // a 900 x 1200 popup gets one of 884 x 1176. Its alpha is forced to 1 whatever the palette's
    // panel colour has.
    w.Picture(*InterfaceWidgets::Box("Backing", *body, kCentre, Vector2(0, 4), size - Vector2(16, 24)), "",
              w.layout().colors.panel.WithAlpha(1))
        ->raycastTarget = false;
    return w.Panel("face", *body, kCentre, Vector2(), size);
}

// ---------------------------------------------------------------------------------------------------
// Tutorials

void BuildTutorials(InterfaceBuild& build, GameObject& panelObject) {
    // tutObj and parentHandPos are filled in parallel: entry 0 is the drop tutorial and entry 1
    // the roll tutorial, each with its overlay and the spot for the hand. The merge tutorial gets
    // no entry here; its content lives in the notice panel.
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* panel = panelObject.GetComponent<RectTransform>();
    auto* tutorial = panelObject.AddComponent<TutorialUI>();

    // The drop tutorial lets every touch through: the ground under it is what to tap.
    RectTransform* drop = InterfaceWidgets::Stretch("tutDropSoldierObj", *panel);
    RectTransform* dropNote = InterfaceWidgets::Box("note", *drop, kTop, Vector2(0, -560), Vector2(900, 200));
    // The note would otherwise catch taps meant for the battlefield behind it.
    w.Picture(*dropNote, "panel", c.panel)->raycastTarget = false;
    build.language.tutDropSoldier = Sentence(w, "tutDropSoldier", *dropNote, kCentre, Vector2(0, 6), Vector2(820, 150), 50);
    // This box has no picture. It only marks the point on the ground where the hand is to be
    // placed.
    RectTransform* ground = InterfaceWidgets::Box("handPosDrop", *drop, kCentre, Vector2(0, -120), Vector2(10, 10));
    tutorial->tutObj[0] = &drop->gameObject();
    tutorial->parentHandPos[0] = &ground->transform();

    // The roll tutorial hides the shell's roll button; its overlay carries one that works.
    RectTransform* roll = InterfaceWidgets::Stretch("tutRollCardObj", *panel);
    w.Backdrop(*roll);
    RectTransform* rollNote = w.Panel("note", *roll, kCentre, Vector2(0, 260), Vector2(900, 240));
    build.language.tutRollCard = Sentence(w, "tutRollCard", *rollNote, kCentre, Vector2(0, 6), Vector2(820, 180), 54);
    auto button = w.MakeButton("TutorialUI.PressedRollBtn", *roll, kCentre, Vector2(0, -120), Vector2(300, 220),
                               "btn_green", c.primary, c.primaryEdge, [tutorial] { tutorial->PressedRollBtn(); });
    w.Icon("Icon", *button.face, "roll", kCentre, Vector2(0, 4), 150, c.gold);
    tutorial->tutObj[1] = &roll->gameObject();
    // The hand's place is the button itself, so it stays on the button if the layout moves it.
    tutorial->parentHandPos[1] = &button.rect->transform();

    // The hand is created after both overlays and directly under the panel, so it draws above
    // either of them and stays visible when one is switched off. The pivot set below lies 94 units
    // from the left and 180 from the bottom of the 200-unit picture.
    Image* hand = w.Icon("hand", *panel, "hand", kCentre, Vector2(), 200, c.gold);
    // The fingertip, near the top of the picture, is what lands on the point.
    hand->rectTransform()->pivot = Vector2(0.47f, 0.9f);
    tutorial->hand = &hand->transform();
    // Both overlays start hidden and stay reachable through tutObj.
    drop->gameObject().SetActive(false);
    roll->gameObject().SetActive(false);
}

// Puts the merge tutorial's icon and text into the content object that the notice panel already
// holds, and completes the tutorial when that notice closes. The notice has to be built first:
// without it, or without its merge content, nothing is added and tutMergeSoldier is left as it
// was.
void BuildMergeTutorial(InterfaceBuild& build) {
    NoticeUI* notice = build.ui.noticePanel ? build.ui.noticePanel->GetComponent<NoticeUI>() : nullptr;
    if (!notice || !notice->tutorialMergeObj) return;
    const InterfaceWidgets& w = build.widgets;
    auto* content = notice->tutorialMergeObj->GetComponent<RectTransform>();
    if (!content) return;
    w.Icon("mergeIcon", *content, "merge", kTop, Vector2(0, -110), 130, w.layout().colors.gold);
    build.language.tutMergeSoldier =
        Sentence(w, "tutMergeSoldier", *content, kTop, Vector2(0, -260), Vector2(780, 170), 46);
    // This assignment replaces an onClosed callback set earlier. The type check matters because
    // the panel serves other notices too: closing one of those must not complete a tutorial.
    notice->onClosed = [] {
        TutorialUI* tutorial = TutorialUI::Instance();
        if (tutorial && tutorial->eTutorialType == sf::eTutorialType::MergeSoldier) tutorial->CompleteTutorial();
    };
}

// The merge tutorial follows the first card's reveal, closed with OK.
void StartMergeAfterRoll(UIManager& ui) {
    // Adds a second listener to the OK button of the roll panel. The button is found by its object
    // name, so renaming it makes this function return quietly and the merge tutorial no longer
    // follows the reveal.
    if (!ui.rollPanel) return;
    Transform* ok = ui.rollPanel->transform().FindDescendant("RollCardUI.PressedOkBtn");
    Button* button = ok ? ok->gameObject().GetComponent<Button>() : nullptr;
    if (!button) return;
    // The lambda keeps the panel's pointer, not the UIManager. The button sits inside that panel,
    // so the panel is there whenever the button can be pressed.
    GameObject* rollPanel = ui.rollPanel;
    // The listener must run after the handler that closes the panel, since it tells from the
    // panel's active state whether the press closed it.
    button->onClick.AddListener([rollPanel] {
        if (rollPanel->activeSelf()) return;  // back to the carousel, not closed
        // With the roll tutorial done and the merge one not, closing the panel starts the merge
        // tutorial. Before the first is done, or once both are, the press has no further effect.
        if (TutorialUI::Done(sf::eTutorialType::RollCard) && !TutorialUI::Done(sf::eTutorialType::MergeSoldier))
            if (TutorialUI* tutorial = TutorialUI::Instance()) tutorial->OnStartTutorial(sf::eTutorialType::MergeSoldier);
    });
}

// ---------------------------------------------------------------------------------------------------
// Unlock

void BuildUnlock(InterfaceBuild& build, GameObject& panelObject) {
    // The card is built from back to front: the dark well, the portrait, then the frame. Each
    // inner layer is smaller than the 400 x 480 card: the well is 364 x 444 and the portrait 320 x
    // 400.
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* unlock = panelObject.AddComponent<UnlockSoldierUI>();
    RectTransform* popup = Popup(w, panelObject, Vector2(900, 1180));
    build.language.youhaveunlocked =
        Caption(w, "youhaveunlocked", *popup, kTop, Vector2(0, -100), Vector2(800, 110), 68, c.gold);
    const Vector2 card(400, 480);
    RectTransform* frame = InterfaceWidgets::Box("unlockCard", *popup, kCentre, Vector2(0, 130), card);
    w.Picture(*InterfaceWidgets::Box("Well", *frame, kCentre, Vector2(), card - Vector2(36, 36)), "",
              Color(0.09f, 0.12f, 0.22f, 1))
        ->raycastTarget = false;
    RectTransform* portrait = InterfaceWidgets::Box("soldierImg", *frame, kCentre, Vector2(0, 0), card - Vector2(80, 80));
    unlock->soldierImg = w.Picture(*portrait, "", Color::white());
    // Soldier pictures of other proportions are fitted inside the portrait box, not stretched to
    // it.
    unlock->soldierImg->preserveAspect = true;
    unlock->soldierImg->raycastTarget = false;
    unlock->qualityImg = w.Picture(*InterfaceWidgets::Stretch("qualityImg", *frame), "card_frame", Color::white());
    unlock->qualityImg->type = Image::Type::Sliced;
    // The frame covers the whole card and is drawn last, so its middle must stay empty or it would
    // hide the portrait. Slicing keeps the corners unstretched.
    unlock->qualityImg->fillCenter = false;
    unlock->qualityImg->raycastTarget = false;
    unlock->nameSoldierTxt = Caption(w, "nameSoldierUnlockTxt", *popup, kCentre, Vector2(0, -165), Vector2(760, 90), 60);
    build.language.textUnlock = Sentence(w, "textUnlock", *popup, kCentre, Vector2(0, -290), Vector2(780, 130), 44);
    auto ok = w.MakeButton("UnlockSoldierUI.PressedBackBtn", *popup, kCentre, Vector2(0, -470), Vector2(420, 160),
                           "btn_green", c.primary, c.primaryEdge, [unlock] { unlock->PressedBackBtn(); });
    // The caption goes on the button's face, not on its outer rect, so it stays with the face.
    build.language.okBtnUnlock = Caption(w, "okBtnUnlock", *ok.face, kCentre, Vector2(0, 4), Vector2(360, 100), 66);
}

// ---------------------------------------------------------------------------------------------------
// Settings

struct Switch {
    // Carries the pieces of one switch from SwitchRow to BuildSetting, which copies them into the
    // matching SettingUI fields. It owns nothing; the widgets belong to the popup's hierarchy.
    RectTransform* knob = nullptr;
    Image* knobImg = nullptr;
    GameObject* on = nullptr;
    GameObject* off = nullptr;
};

// Builds one row of the settings: icon, caption and a sliding switch. `what` is compared with
// "music" alone, so every other value gets the sound names. The three Text** arguments are written
// without a check and must point to real fields. The row is left in its starting look; nothing
// here reads the saved setting.
Switch SwitchRow(InterfaceBuild& build, RectTransform& popup, const std::string& what, float y,
                 std::string_view icon, Text** caption, Text** onLabel, Text** offLabel,
                 std::function<void()> onClick) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    w.Icon(what + "Icon", popup, icon, kCentre, Vector2(-330, y), 110, c.secondary);
    *caption = Caption(w, what, popup, kCentre, Vector2(-110, y), Vector2(300, 90), 54);
    // The handler text only names the button object. What a press does comes from onClick, so the
    // caller has to pass the callback that matches `what`.
    const std::string handler = what == "music" ? "PressedMusicBtn" : "PressedSoundBtn";
    auto track = w.MakeButton("SettingUI." + handler, popup, kCentre, Vector2(230, y), Vector2(300, 120), "bubble",
                              c.outline, c.outline, std::move(onClick));
    Switch parts;
    // The two state labels share the track, one to the left of the centre and one to the right,
    // each in its own box so that it can be shown or hidden separately from the other.
    RectTransform* onBox = InterfaceWidgets::Box("active" + std::string(what == "music" ? "Music" : "Sound"), *track.face,
                                                 kCentre, Vector2(-60, 4), Vector2(140, 80));
    *onLabel = Caption(w, what == "music" ? "onMusic" : "onSound", *onBox, kCentre, Vector2(), Vector2(140, 80), 40, c.primary);
    RectTransform* offBox = InterfaceWidgets::Box("inactive" + std::string(what == "music" ? "Music" : "Sound"),
                                                  *track.face, kCentre, Vector2(60, 4), Vector2(140, 80));
    *offLabel = Caption(w, what == "music" ? "offMusic" : "offSound", *offBox, kCentre, Vector2(), Vector2(140, 80), 40, c.outline);
    parts.on = &onBox->gameObject();
    parts.off = &offBox->gameObject();
    // The knob is made after the labels so that it draws over them. Its starting x is SettingUI's
    // own constant, which keeps the built position in step with the one the component works with.
    parts.knob = InterfaceWidgets::Box(what == "music" ? "moveMusic" : "moveSound", *track.face, kCentre,
                                       Vector2(SettingUI::kKnobX, 4), Vector2(130, 110));
    parts.knobImg = w.Picture(*parts.knob, "btn_green", c.primary);
    // The knob covers part of the track. Letting touches through keeps the whole switch pressable.
    parts.knobImg->raycastTarget = false;
    return parts;
}

void BuildSetting(InterfaceBuild& build, GameObject& panelObject) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* setting = panelObject.AddComponent<SettingUI>();
    RectTransform* popup = Popup(w, panelObject, Vector2(900, 1200));
    // Popup returns the surface that widgets are placed on. SettingUI gets the transform one level
    // higher, so acting on it carries the surface and all its widgets along.
    setting->popup = popup->transform().parent();
    build.language.setting = Caption(w, "setting", *popup, kTop, Vector2(0, -100), Vector2(600, 110), 72, c.gold);
    w.RoundButton("SettingUI.PressedBackBtn", *popup, kTopRight, Vector2(-90, -90), 112, "close",
                  [setting] { setting->PressedBackBtn(); });
    // The order is part of the contract with SettingUI: index 0 is the grey knob and index 1 the
    // green one, the picture each knob starts with.
    setting->spriteMoveBtn = {w.Get("btn_grey"), w.Get("btn_green")};

    // SwitchRow writes the three captions straight into LanguageManager's fields; the returned
    // parts still have to be handed to SettingUI. The sound row below repeats this 180 units
    // lower, and mixing up the two sets would make one switch move the other's knob.
    Switch music = SwitchRow(build, *popup, "music", 300, "music", &build.language.music, &build.language.onMusic,
                             &build.language.offMusic, [setting] { setting->PressedMusicBtn(); });
    setting->moveMusic = music.knob;
    setting->moveBtnMusicImg = music.knobImg;
    setting->activeMusic = music.on;
    setting->inactiveMusic = music.off;
    Switch sound = SwitchRow(build, *popup, "sound", 120, "sound", &build.language.sound, &build.language.onSound,
                             &build.language.offSound, [setting] { setting->PressedSoundBtn(); });
    setting->moveSound = sound.knob;
    setting->moveBtnSoundImg = sound.knobImg;
    setting->activeSound = sound.on;
    setting->inactiveSound = sound.off;

    // The language row: its caption, then the current language between two arrows.
    w.Icon("languageIcon", *popup, "language", kCentre, Vector2(-330, -60), 110, c.secondary);
    build.language.language = Caption(w, "language", *popup, kCentre, Vector2(-110, -60), Vector2(300, 90), 54);
    const float rowY = -200;
    // Both arrows call the same method with a step, -1 for left and 1 for right.
    w.RoundButton("SettingUI.PressedLanguageLeft", *popup, kCentre, Vector2(-300, rowY), 110, "back",
                  [setting] { setting->PressedLanguage(-1); });
    auto right = w.RoundButton("SettingUI.PressedLanguageRight", *popup, kCentre, Vector2(300, rowY), 110, "back",
                               [setting] { setting->PressedLanguage(1); });
    // The right arrow reuses the left-pointing picture. Only the face is mirrored, so the button's
    // own rect keeps its place and scale.
    right.face->transform().localScale = Vector3(-1, 1, 1);
    RectTransform* languages = InterfaceWidgets::Box("contentLanguage", *popup, kCentre, Vector2(0, rowY), Vector2(460, 100));
    // In the order of the saved language number.
    const char* names[SettingUI::kLanguages] = {"English", "\u0420\u0443\u0441\u0441\u043A\u0438\u0439", "Deutsch"};
    // Both arrays take their length from kLanguages. Raising it without adding entries here would
    // leave null pointers, which cannot be turned into the object names and texts below.
    const char* fields[SettingUI::kLanguages] = {"languageEn", "languageRu", "languageDe"};
    // The captions all lie on the same spot, so one at most should be visible at a time. Each
    // shows its language's own name and is not handed to LanguageManager, so it reads the same
    // whichever language is chosen.
    for (int i = 0; i < SettingUI::kLanguages; ++i)
        Caption(w, fields[i], *languages, kCentre, Vector2(), Vector2(440, 90), 56)->text = names[i];
    setting->contentLanguage = &languages->transform();

    auto shop = w.MakeButton("SettingUI.PressedShopBtn", *popup, kCentre, Vector2(0, -420), Vector2(460, 160),
                             "btn_blue", c.secondary, c.secondaryEdge, [setting] { setting->PressedShopBtn(); });
    // Anchored to the left edge of the face at half height, 80 units in, while the caption is
    // shifted 50 to the right of the centre to make room for it.
    w.Icon("Icon", *shop.face, "shop", Vector2(0, 0.5f), Vector2(80, 4), 100, Color::clear());
    build.language.shop = Caption(w, "shop", *shop.face, kCentre, Vector2(50, 4), Vector2(300, 100), 58);
}

// ---------------------------------------------------------------------------------------------------
// Shop and rating

void BuildShop(InterfaceBuild& build, GameObject& panelObject) {
    // Title, close button, a large coin and one button for free gold. Only the title is given to
    // LanguageManager; the button shows a number that needs no translation.
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* shop = panelObject.AddComponent<ShopUI>();
    RectTransform* popup = Popup(w, panelObject, Vector2(860, 900));
    build.language.shopTxt = Caption(w, "shopTxt", *popup, kTop, Vector2(0, -100), Vector2(600, 110), 72, c.gold);
    w.RoundButton("ShopUI.PressedBackBtn", *popup, kTopRight, Vector2(-90, -90), 112, "close",
                  [shop] { shop->PressedBackBtn(); });
    w.Icon("coinIcon", *popup, "coin", kCentre, Vector2(0, 90), 240, c.gold);
    auto watch = w.MakeButton("ShopUI.PressedWatchAds", *popup, kCentre, Vector2(0, -230), Vector2(520, 180),
                              "btn_green", c.primary, c.primaryEdge, [shop] { shop->PressedWatchAds(); });
    w.Icon("Coin", *watch.face, "coin", Vector2(0, 0.5f), Vector2(90, 4), 90, c.gold);
    // The text is made from the ShopUI constant, so the label follows when that amount is changed.
    // A value of 50 would read "+50".
    Caption(w, "freeGoldTxt", *watch.face, kCentre, Vector2(50, 4), Vector2(320, 110), 66)->text =
        "+" + std::to_string(ShopUI::kFreeGold);
}

void BuildRate(InterfaceBuild& build, GameObject& panelObject) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* rate = panelObject.AddComponent<RateUI>();
    RectTransform* popup = Popup(w, panelObject, Vector2(900, 760));
    w.RoundButton("RateUI.PressedCloseBtn", *popup, kTopRight, Vector2(-90, -90), 112, "close",
                  [rate] { rate->PressedCloseBtn(); });
    // The row holds only the five touch targets: a star's sibling index is its number.
    RectTransform* row = InterfaceWidgets::Box("starsRate", *popup, kCentre, Vector2(0, 80), Vector2(800, 160));
    // The loop runs over RateUI's own array, so slots and entries cannot get out of step. Slot
    // centres are 160 apart, starting at -320: five stars end at 320, which centres them in the
    // 800-unit row.
    for (int i = 0; i < static_cast<int>(rate->stars.size()); ++i) {
        Image* slot = w.Icon("starRate" + std::to_string(i), *row, "star_large", kCentre,
                             Vector2(-320.f + 160.f * static_cast<float>(i), 0), 140, c.disabled);
        slot->color = c.disabled;
        // The dim star is the touch target itself, with no Button on it, so it has to receive
        // raycasts and carry the tag that marks it as a star.
        slot->raycastTarget = true;
        slot->gameObject().tag = RateUI::kStarTag;
        // The gold star is a child of its slot, not of the row. Placed in the row, it would shift
        // the sibling indices that number the stars.
        Image* lit = w.Icon("stars" + std::to_string(i), *slot->rectTransform(), "star_large", kCentre, Vector2(), 140, c.gold);
        // RateUI receives the gold copies; the dim slots stay in view beneath them.
        rate->stars[static_cast<size_t>(i)] = &lit->gameObject();
    }
    auto ok = w.MakeButton("RateUI.PressedOkBtn", *popup, kCentre, Vector2(0, -210), Vector2(400, 160), "btn_green",
                           c.primary, c.primaryEdge, [rate] { rate->PressedOkBtn(); });
    Caption(w, "okBtnRate", *ok.face, kCentre, Vector2(0, 4), Vector2(340, 100), 66)->text = "OK";
}

// ---------------------------------------------------------------------------------------------------
// Hooks

void PlugIntoShell(UIManager& ui) {
    // The hooks are assigned whether or not the panels were built. Since each one asks for the
    // instance when called, a screen that is absent turns its hook into a no-op, and no stale
    // pointer is kept.
    UIManager::LaterScreens& hooks = ui.laterScreens;
    hooks.openSetting = [] {
        if (SettingUI* setting = SettingUI::Instance()) setting->OnStart();
    };
    hooks.openUnlock = [](int kind) {
        if (UnlockSoldierUI* unlock = UnlockSoldierUI::Instance()) unlock->OnStart(kind);
    };
    hooks.openRate = [] {
        if (RateUI* rate = RateUI::Instance()) rate->OnStart();
    };
    hooks.startLevelTutorial = [](int levelPlay) {
        if (TutorialUI* tutorial = TutorialUI::Instance()) tutorial->StartLevelTutorial(levelPlay);
    };
    hooks.showHand = [](Vector3 position) {
        if (TutorialUI* tutorial = TutorialUI::Instance()) tutorial->OnStartHandTutorial(position);
    };
    hooks.hideHand = [] {
        TutorialUI* tutorial = TutorialUI::Instance();
        if (!tutorial) return;
        // In a battle the shell hides the hand when a reinforcement is called (the flag placed by a
        // tap on the ground, or its button): that is what the drop tutorial teaches.
        const bool fighting = Manager::instance && Manager::instance->isFighting;
        // The tutorial is completed before the hand is hidden. Outside a battle, or during another
        // tutorial, the hand still goes away but the drop tutorial stays open.
        if (fighting && tutorial->eTutorialType == sf::eTutorialType::DropSoldier) tutorial->CompleteTutorial();
        tutorial->HideHand();
    };
}

// Wraps the battle's start and end callbacks so that the earlier ones run first and the tutorial
// is told afterwards. Run it once per Manager: a second pass would wrap the wrapper and tell the
// tutorial twice. A plain assignment to either callback later would drop the tutorial's part.
void PlugIntoBattle(Manager& manager) {
    BattleScreens& screens = manager.screens;
    // The old callback is moved into the lambda before the lambda is stored in its place, so it is
    // kept and not overwritten. It may be empty, hence the test before the call.
    screens.fightBegan = [shown = std::move(screens.fightBegan)](int level) {
        if (shown) shown(level);
        if (TutorialUI* tutorial = TutorialUI::Instance()) tutorial->OnFightBegan(level);
    };
    screens.battleEnded = [ended = std::move(screens.battleEnded)] {
        if (ended) ended();
        if (TutorialUI* tutorial = TutorialUI::Instance()) tutorial->OnBattleEnded();
    };
}

// The unlock screen opens with the level's tutorial under it, so it goes above that layer.
void RaiseAbove(GameObject* upper, GameObject* lower) {
    // Sibling indices can only be compared under one parent, so panels in different branches are
    // left alone, as is a pair with a null.
    if (!upper || !lower || upper->transform().parent() != lower->transform().parent()) return;
    const int below = lower->transform().GetSiblingIndex();
    // With the upper panel at 2 and the lower at 5, the upper moves to 5 and the lower slips to 4.
    // An upper panel that is already higher keeps its place.
    if (upper->transform().GetSiblingIndex() < below) upper->transform().SetSiblingIndex(below);
}

}  // namespace

void GuidanceBuilder::Build(InterfaceBuild& build, Manager& manager) {
    UIManager& ui = build.ui;
    if (ui.tutorialPanel) BuildTutorials(build, *ui.tutorialPanel);
    // Called outside the tutorialPanel check because its widgets go into the notice panel.
    BuildMergeTutorial(build);
    if (ui.unlockSoldierPanel) BuildUnlock(build, *ui.unlockSoldierPanel);
    if (ui.settingPanel) BuildSetting(build, *ui.settingPanel);
    if (ui.shopPanel) BuildShop(build, *ui.shopPanel);
    if (ui.ratePanel) BuildRate(build, *ui.ratePanel);
    RaiseAbove(ui.unlockSoldierPanel, ui.tutorialPanel);
    // The shop opens from the settings popup, over it.
    RaiseAbove(ui.shopPanel, ui.settingPanel);
    StartMergeAfterRoll(ui);
    PlugIntoShell(ui);
    PlugIntoBattle(manager);
}

}  // namespace sf
