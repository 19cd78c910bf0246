/*
 * Shows a guide of soldier kinds, sorted into unlocked ones and ones to be found, with a detail
 * card that steps through a kind's levels. The first opening spawns the widgets; later ones
 * refresh them. OnPointerDown records a press and Update judges it, opening the detail card for a
 * tap and dropping the press once the finger has moved too far. ShowInfoSoldier sets `id` and
 * `level`, from which the next and previous buttons work.
 */
#include "ui/TroopInfoUI.h"

#include <charconv>

#include "army/ArmyRules.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "presentation/LanguageManager.h"
#include "state/GameController.h"
#include "ui/CardSoldierInfo.h"
#include "ui/CardSoldierUI.h"
#include "ui/UIManager.h"

namespace sf {

TroopInfoUI* TroopInfoUI::instance = nullptr;

namespace {

bool foundOnPanel = false;  // `instance` came from the shell's panel, not from the first one awake

void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// Null when the controller or the table is absent or the kind is out of range. The result points
// into the table's own storage, so it should not be kept across a change to the table.
const DataCharacter* Kind(int kind) {
    const GameController* controller = GameController::instance;
    if (!controller || !controller->scriptableInfoGeneralSoldier) return nullptr;
    const auto& kinds = controller->scriptableInfoGeneralSoldier->dataCharacters;
    if (kind < 0 || static_cast<size_t>(kind) >= kinds.size()) return nullptr;
    return &kinds[static_cast<size_t>(kind)];
}

// Uses the controller unchecked: the kind has to come from Kind(), which gives null without one. A
// LevelUnlock of 5 is locked at level 4 and open at level 5.
bool IsLocked(const DataCharacter& kind) {
    return GameController::instance->LevelPlay() < kind.LevelUnlock;
}

// 0 stands for "no levels" when the upgrade table is missing, which makes SetDataCardSoldier turn
// down any level.
int LastLevel(int kind) {
    const GameController* controller = GameController::instance;
    return controller && controller->scriptableDataUpgradeSoldier ? ArmyRules::LastLevel(*controller, kind) : 0;
}

void Write(Text* line, const std::string& label, const std::string& value) {
    if (line) line->text = label + ": " + value;
}

}  // namespace

TroopInfoUI* TroopInfoUI::Instance() {
    // Repeats the lookup until the shell's panel yields a component, which then replaces one set
    // by Awake.
    if (!foundOnPanel && UIManager::instance && UIManager::instance->troopInfoPanel) {
        if (TroopInfoUI* onPanel = UIManager::instance->troopInfoPanel->GetComponent<TroopInfoUI>()) {
            instance = onPanel;
            foundOnPanel = true;
        }
    }
    return instance;
}

void TroopInfoUI::Awake() {
    if (!instance) instance = this;
}

void TroopInfoUI::OnDestroy() {
    // A second TroopInfoUI going away leaves the shared pointer and its flag alone.
    if (instance != this) return;
    instance = nullptr;
    foundOnPanel = false;
}

void TroopInfoUI::RemapReferences(const CloneMap& map) {
    contentTroops = map.Map(contentTroops);
    contentTroopToBeFound = map.Map(contentTroopToBeFound);
    infoSoldier = map.Map(infoSoldier);
    for (Text** text : {&nameTxt, &hpTxt, &atkDamageTxt, &atkSpeedTxt, &armorTxt, &amountTxt, &infoUnlockTxt})
        *text = map.Map(*text);
    qualityImg = map.Map(qualityImg);
    soldierImg = map.Map(soldierImg);
    for (GameObject*& star : starSmaller5s) star = map.Map(star);
    for (GameObject*& star : starBigger5s) star = map.Map(star);
    starLevelSmaller5 = map.Map(starLevelSmaller5);
    starLevelBigger5 = map.Map(starLevelBigger5);
    // The press and the widget list are dropped, not mapped: an empty list makes the clone spawn
    // its own widgets when it is first opened.
    curCardSoldier = nullptr;
    curTf = nullptr;
    cardSoldierInfos.clear();
}

bool TroopInfoUI::IsOpen() const {
    return gameObject().activeSelf();
}

// ---------------------------------------------------------------------------------------------------
// The guide

void TroopInfoUI::OnStart() {
    gameObject().SetActive(true);
    Show(infoSoldier, false);
    // Undoes a press left from before, so no widget stays at its pressed scale.
    ClearPress(true);
    const GameController* controller = GameController::instance;
    if (!controller || !controller->scriptableInfoGeneralSoldier) return;
    const int kinds = static_cast<int>(controller->scriptableInfoGeneralSoldier->dataCharacters.size());
    // An empty list marks the first opening. It also stays empty without a prefab, and the refresh
    // loop below then has nothing to do.
    if (cardSoldierInfos.empty() && prefabCardSoldier) {
        const auto* prefab = prefabCardSoldier->GetComponent<CardSoldierInfo>();
        // A prefab without a CardSoldierInfo ends the loop before its first pass. Kind(i) can be
        // dereferenced here because i is below the table's size.
        for (int i = 0; prefab && i < kinds; ++i) {
            const bool locked = IsLocked(*Kind(i));
            CardSoldierInfo* card =
                ObjectPool::Instance().Spawn(*prefab, locked ? contentTroopToBeFound : contentTroops);
            // A failed spawn leaves the list shorter than the table, so the refresh below goes by
            // card->idSoldier and not by list position.
            if (!card) continue;
            card->transform().localScale = Vector3(1, 1, 1);
            card->NameForKind(i);
            card->SetDataCard(i, locked);
            cardSoldierInfos.push_back(card);
        }
        return;
    }
    // Widgets stay in the section of their first opening; only the lock follows the level.
    for (CardSoldierInfo* card : cardSoldierInfos)
        if (const DataCharacter* kind = Kind(card->idSoldier)) card->SetDataCard(card->idSoldier, IsLocked(*kind));
}

void TroopInfoUI::PressedBackBtn() {
    // The widgets are reused at the next opening, so the pressed scale has to be undone before
    // hiding them.
    ClearPress(true);
    Show(infoSoldier, false);
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------------------------------------------
// Tapping a kind: a press that moves scrolls the list instead

void TroopInfoUI::OnPointerDown(PointerEventData& eventData) {
    // The object first pressed is preferred; pointerEnter is used when there is none. The tag sits
    // on a child, and the card component is looked for on its parent.
    GameObject* hit = eventData.rawPointerPress ? eventData.rawPointerPress : eventData.pointerEnter;
    if (!hit || !hit->CompareTag(CardSoldierInfo::kTouchTag)) return;
    Transform* parent = hit->transform().parent();
    CardSoldierInfo* card = parent ? parent->gameObject().GetComponent<CardSoldierInfo>() : nullptr;
    if (!card) return;
    // An earlier press must be undone before curTf is replaced, or its widget would stay scaled.
    ClearPress(true);
    curCardSoldier = card;
    curTf = parent;
    // The scale is multiplied, not set, so each press needs exactly one matching restore in
    // ClearPress.
    curTf->localScale = curTf->localScale * kPressedScale;
    curPoint = Vector3(eventData.position.x, eventData.position.y, 0);
}

float TroopInfoUI::TapPixels() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    // The tap limit grows with the canvas: at a scale factor of 2 the finger may move twice as
    // many screen pixels. Without a canvas the factor is 1.
    return kTapPixels * (canvas ? canvas->scaleFactor() : 1.f);
}

void TroopInfoUI::Update() {
    if (!curCardSoldier) return;
    // A touch gone without its end being seen is no tap.
    if (Input::touchCount() == 0) {
        ClearPress(true);
        return;
    }
    const bool ended = UIManager::OnPointerUp();
    const float moved = (UIManager::PositionTouch() - curPoint).magnitude();
    // Still down and close to the start: keep waiting. If the limit were 10 pixels, lifting after
    // 4 would open the card, while moving 12 drops the press whether or not the finger is up.
    if (!ended && moved < TapPixels()) return;
    // Read now, because ClearPress sets curCardSoldier to null.
    const int kind = curCardSoldier->idSoldier;
    ClearPress(true);
    if (ended && moved < TapPixels()) ShowInfoSoldier(kind);
}

// Multiplies by the inverse of the pressed factor. curTf is null afterwards, so a second call
// changes no scale.
void TroopInfoUI::ClearPress(bool restoreScale) {
    if (restoreScale && curTf) curTf->localScale = curTf->localScale * (1.f / kPressedScale);
    curCardSoldier = nullptr;
    curTf = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The detail card

void TroopInfoUI::ShowInfoSoldier(int idSoldier) {
    const DataCharacter* kind = Kind(idSoldier);
    // An unknown kind leaves the detail card, `id` and `level` as they were.
    if (!kind || !infoSoldier) return;
    level = 1;
    id = idSoldier;
    infoSoldier->SetActive(true);
    Transform& card = infoSoldier->transform();
    // The pop applies to the second child, so the first keeps its size. With fewer children the
    // card appears without a pop.
    if (card.childCount() > 1) {
        if (auto* body = card.GetChild(1)->gameObject().GetComponent<RectTransform>()) {
            TweenManager::Instance().KillTweensOf(body);
            body->transform().localScale = Vector3(0, 0, 0);
            UiTweens::DOScale(*body, 1.f, kPopSeconds).SetEase(Ease::OutBack);
        }
    }
    if (nameTxt) nameTxt->text = kind->name;
    if (infoUnlockTxt) {
        const std::string label = LanguageManager::instance ? LanguageManager::instance->unlockSoldier : "";
        infoUnlockTxt->text = label + " " + std::to_string(kind->LevelUnlock);
        infoUnlockTxt->color = IsLocked(*kind) ? Color::red() : Color::white();
    }
    CardSoldierUI::ShowKind(idSoldier, qualityImg, soldierImg);
    SetDataCardSoldier(id, 1);
}

void TroopInfoUI::SetDataCardSoldier(int kind, int atLevel) {
    // Also the guard for the controller used below: without one LastLevel gives 0, and every level
    // is turned down here.
    if (atLevel < 1 || atLevel > LastLevel(kind)) return;
    const DataCharacterUpgrade& r = GameController::instance->GetDataSoldierUpgrade(kind, atLevel);
    const LanguageManager* l = LanguageManager::instance;
    // Picks a text by pointer to member, so one null check serves all the labels. Without a
    // LanguageManager a line starts with ": ".
    auto label = [l](std::string LanguageManager::*text) { return l ? l->*text : std::string(); };
    Write(hpTxt, label(&LanguageManager::hp), ShortNumber(r.hp));
    Write(atkDamageTxt, label(&LanguageManager::atkDamage), ShortNumber(r.attack));
    // The table's speed is shown with 1 added, so 0.5 reads as 1.5.
    Write(atkSpeedTxt, label(&LanguageManager::atkSpeed), ShortNumber(r.speedAttack + 1));
    Write(armorTxt, label(&LanguageManager::armor), ShortNumber(r.armor));
    Write(amountTxt, label(&LanguageManager::amount), std::to_string(r.amount));
    CardSoldierUI::ShowLevelStars(atLevel, starLevelSmaller5, starSmaller5s, starLevelBigger5, starBigger5s);
}

void TroopInfoUI::PressedNextBtn() {
    // Stops at the kind's last level instead of wrapping, and `level` changes after the check so
    // it stays in range.
    if (level + 1 > LastLevel(id)) return;
    ++level;
    SetDataCardSoldier(id, level);
}

void TroopInfoUI::PressedPrevBtn() {
    // Level 1 is the lowest; a press there does nothing.
    if (level - 1 < 1) return;
    --level;
    SetDataCardSoldier(id, level);
}

void TroopInfoUI::PressedBackInfoSoldier() {
    // Pressing back on a card already hidden must not start another closing pop.
    if (!infoSoldier || !infoSoldier->activeSelf()) return;
    Transform& card = infoSoldier->transform();
    auto* body = card.childCount() > 1 ? card.GetChild(1)->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!body) {
        infoSoldier->SetActive(false);
        return;
    }
    TweenManager::Instance().KillTweensOf(body);
    // Closing starts from full size even if the opening pop was cut off halfway.
    body->transform().localScale = Vector3(1, 1, 1);
    // A local copy lets the callback hide the card without going through `this`.
    GameObject* hide = infoSoldier;
    UiTweens::DOScale(*body, 0.f, kPopSeconds).SetEase(Ease::InBack).OnComplete([hide] { hide->SetActive(false); });
}

std::string TroopInfoUI::ShortNumber(float value) {
    // The shortest text of a float fits in 32 characters: 120 gives "120" and 1.5 gives "1.5".
    // to_chars adds no terminating zero, so the string is built up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace sf
