/*
 * Runs the settings popup on top of the values held by GameController. Opening it places the
 * switches and the language row straight from those values, without sliding. A press stores the
 * new value first; for music and sound, Slide then moves the knob and, when it arrives, updates
 * the look and tells SoundAndAudioManager. Language steps wrap round and refresh the texts at
 * once.
 */
#include "ui/SettingUI.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LanguageManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/ShopUI.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Index 0 of looks is off and 1 is on. A missing sprite leaves the knob's present look, while the
// active and inactive markers still swap.
void ShowSwitch(bool on, Image* knob, const std::array<std::shared_ptr<const Sprite>, 2>& looks,
                GameObject* active, GameObject* inactive) {
    if (knob && looks[on ? 1 : 0]) knob->sprite = looks[on ? 1 : 0];
    Show(active, on);
    Show(inactive, !on);
}

}  // namespace

SettingUI* SettingUI::instance = nullptr;

SettingUI* SettingUI::Instance() {
    // Looked up each time: a panel never shown is destroyed without OnDestroy, so a cached
    // pointer could outlive its scene.
    const UIManager* shell = UIManager::instance;
    // Reassigned on each call, and null when the shell or its panel is absent, so callers need
    // Instance() and a null check.
    instance = shell && shell->settingPanel ? shell->settingPanel->GetComponent<SettingUI>() : nullptr;
    return instance;
}

void SettingUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SettingUI::RemapReferences(const CloneMap& map) {
    // Null popup and contentLanguage skip the map. The sprites in spriteMoveBtn are shared and
    // stay as they are.
    popup = popup ? map.Map(popup) : nullptr;
    moveSound = map.Map(moveSound);
    activeSound = map.Map(activeSound);
    inactiveSound = map.Map(inactiveSound);
    moveBtnSoundImg = map.Map(moveBtnSoundImg);
    moveMusic = map.Map(moveMusic);
    activeMusic = map.Map(activeMusic);
    inactiveMusic = map.Map(inactiveMusic);
    moveBtnMusicImg = map.Map(moveBtnMusicImg);
    contentLanguage = contentLanguage ? map.Map(contentLanguage) : nullptr;
}

void SettingUI::OnStart() {
    const GameController* controller = GameController::instance;
    // Without a controller there are no values to show, so the panel stays as it was.
    if (!controller) return;
    gameObject().SetActive(true);
    if (popup) {
        // A closing pop may still be running; left alone, it would drive the same scale as the
        // opening one.
        TweenManager::Instance().KillTweensOf(*popup);
        popup->localScale = Vector3::zero();
        TweenManager::Instance().Scale(*popup, 1.0f, kPopSeconds).SetEase(Ease::OutBack);
    }
    SetKnobX(moveMusic, controller->Music());
    SetStateMusic();
    SetKnobX(moveSound, controller->SoundFx());
    SetStateSound();
    ShowLanguage(controller->Language());
}

void SettingUI::PressedBackBtn() {
    // With nothing to shrink, the panel goes off at once.
    if (!popup) {
        gameObject().SetActive(false);
        return;
    }
    TweenManager::Instance().KillTweensOf(*popup);
    // The panel is switched off when the shrinking ends; doing so now would hide the animation.
    TweenManager::Instance().Scale(*popup, 0.0f, kPopSeconds).SetEase(Ease::InBack).OnComplete([this] {
        gameObject().SetActive(false);
    });
}

// Reads the stored value when it runs, so as the callback of Slide it shows the setting as it is
// when the knob arrives.
void SettingUI::SetStateMusic() {
    const GameController* controller = GameController::instance;
    if (controller) ShowSwitch(controller->Music(), moveBtnMusicImg, spriteMoveBtn, activeMusic, inactiveMusic);
}

void SettingUI::SetStateSound() {
    const GameController* controller = GameController::instance;
    if (controller) ShowSwitch(controller->SoundFx(), moveBtnSoundImg, spriteMoveBtn, activeSound, inactiveSound);
}

void SettingUI::PressedMusicBtn() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    // Stored before the slide, so the next line reads the new value as the knob's direction.
    controller->SetMusic(!controller->Music());
    Slide(moveMusic, controller->Music(), &SettingUI::SetStateMusic, true);
}

void SettingUI::PressedSoundBtn() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    controller->SetSoundFx(!controller->SoundFx());
    Slide(moveSound, controller->SoundFx(), &SettingUI::SetStateSound, false);
}

// Shared by both switches: showState redraws the one concerned and `music` picks which audio state
// to refresh. `on` decides just the end position.
void SettingUI::Slide(RectTransform* knob, bool on, void (SettingUI::*showState)(), bool music) {
    // The sound follows the knob once it has slid; the setting is saved already.
    auto done = [this, showState, music] {
        (this->*showState)();
        SoundAndAudioManager* sound = SoundAndAudioManager::instance;
        if (!sound) return;
        if (music) {
            sound->SetStateMusic();
        } else {
            sound->SetStateSoundFx();
        }
    };
    // No knob means no slide to wait for, so the ending runs straight away.
    if (!knob) {
        done();
        return;
    }
    // On a quick second press the new slide begins from wherever the knob is, for instance from x
    // = 20 back to -71, since the getter reads its current position.
    TweenManager::Instance().KillTweensOf(knob);
    const float end = on ? kKnobX : -kKnobX;
    // This tween works through lambdas, so the knob must be named as its target for
    // KillTweensOf(knob) to find it. The link ties it to the life of the knob's object, which the
    // lambdas point into.
    TweenManager::Instance()
        .To([knob] { return knob->anchoredPosition.x; },
            [knob](float x) { knob->anchoredPosition.x = x; }, end, kSlideSeconds)
        .SetEase(Ease::Linear)
        .SetTarget(knob)
        .SetLink(knob->gameObject())
        .OnComplete(done);
}

void SettingUI::SetKnobX(RectTransform* knob, bool on) {
    if (!knob) return;
    // A slide still running would pull the knob off the position set here.
    TweenManager::Instance().KillTweensOf(knob);
    knob->anchoredPosition.x = on ? kKnobX : -kKnobX;
}

void SettingUI::PressedLanguage(int next) {
    GameController* controller = GameController::instance;
    if (!controller) return;
    int language = controller->Language() + next;
    // With three languages, 2 + 1 = 3 becomes 0 and 0 - 1 = -1 becomes 2. A bigger step also lands
    // on an end and is not carried over: 1 + 5 gives 0.
    if (language < 0) language = kLanguages - 1;
    if (language >= kLanguages) language = 0;
    controller->SetLanguage(language);
    ShowLanguage(language);
    // SetText takes no index, so it comes after the new language has been stored.
    if (LanguageManager::instance) LanguageManager::instance->SetText();
}

void SettingUI::ShowLanguage(int language) {
    if (!contentLanguage) return;
    // Children are matched by position, so their order has to follow the language indices.
    for (int i = 0; i < static_cast<int>(contentLanguage->childCount()); ++i)
        contentLanguage->GetChild(i)->gameObject().SetActive(i == language);
}

void SettingUI::PressedShopBtn() {
    // The settings popup is left open when the shop opens.
    if (ShopUI* shop = ShopUI::Instance()) {
        shop->OnStart();
    } else {
        UIManager::Notice("Shop comming soon");
    }
}

}  // namespace sf
