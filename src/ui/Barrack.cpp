/*
 * Runs the panel that lists the player's waiting soldier cards and places them on the field. The
 * cards come from the GameController by way of BarrackCards, which also applies the rules; after a
 * merge, a recall or a placement, Refresh rebuilds the widgets from that data. OnPointerDown
 * records a press, and Update judges it over the following frames as a tap, a scroll or a hold,
 * using shared press state that ClearPress resets. Merge and recall first open a notice, whose OK
 * calls back into the current barrack.
 */
#include "ui/Barrack.h"

#include <algorithm>

#include "army/ArmyField.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/Manager.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTweens.h"
#include "presentation/LanguageManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/CardSoldierUI.h"
#include "ui/NoticeUI.h"
#include "ui/UIManager.h"
#include "units/CameraManager.h"

namespace sf {

Barrack* Barrack::instance = nullptr;

namespace {

bool foundOnPanel = false;  // `instance` came from the shell's panel, not from the first one awake

// Accepts null, so callers need no check, and skips SetActive when the state already matches.
void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// Taking a member pointer delays the clip lookup until a sound manager is known to exist; without
// one nothing plays.
void PlaySound(AudioClip SoundAndAudioManager::*clip) {
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) sound->PlayAudioEffect(sound->*clip);
}

// The notice's OK reaches whichever barrack is current.
void BindNotice(NoticeUI& notice) {
    // The lambdas capture nothing and look the barrack up at the moment of the OK, so they hold no
    // pointer to a barrack destroyed in the meantime.
    notice.onMergeConfirmed = [] {
        if (Barrack* barrack = Barrack::Instance()) barrack->OnMergeSoldier();
    };
    notice.onRecallConfirmed = [] {
        if (Barrack* barrack = Barrack::Instance()) barrack->OnRecallSoldier();
    };
}

}  // namespace

// Prefers the barrack on the shell's panel to the one that woke first, and remembers it once
// found. Until then each call looks again and returns what Awake stored, which may be null.
Barrack* Barrack::Instance() {
    if (!foundOnPanel && UIManager::instance && UIManager::instance->barrackPanel) {
        if (Barrack* onPanel = UIManager::instance->barrackPanel->GetComponent<Barrack>()) {
            instance = onPanel;
            foundOnPanel = true;
        }
    }
    return instance;
}

void Barrack::Awake() {
    if (!instance) instance = this;
}

void Barrack::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // Lets Instance() search the panel again for a successor.
    foundOnPanel = false;
}

// The layout references go through the clone map. The press and the widget list are run-time
// state, so they start empty and are filled again by OnPointerDown and Refresh.
void Barrack::RemapReferences(const CloneMap& map) {
    parentCardSoldier = map.Map(parentCardSoldier);
    parentDragCardSoldier = map.Map(parentDragCardSoldier);
    popup = map.Map(popup);
    emptyObj = map.Map(emptyObj);
    scroll = map.Map(scroll);
    curCardSoldier = nullptr;
    cardSoldierUIs.clear();
}

bool Barrack::IsOpen() const {
    return gameObject().activeSelf();
}

// ---------------------------------------------------------------------------------------------------
// Opening and closing

void Barrack::OnStart() {
    UIManager* ui = UIManager::instance;
    if (ui) Show(ui->troopGuideBtn, false);
    gameObject().SetActive(true);
    if (CameraManager::instance) CameraManager::instance->OnDispose();
    if (popup) {
        // A closing slide may still be running; it is stopped so that two tweens do not move the
        // popup against each other.
        TweenManager::Instance().KillTweensOf(popup);
        popup->anchoredPosition = Vector2(0, kHiddenY);
        UiTweens::DOAnchorPos(*popup, Vector2(0, 0), kSlideSeconds).SetEase(Ease::Linear);
    }
    if (scroll) scroll->SetNormalizedPosition(Vector2(0, 1));
    ClearPress();
    Refresh();
}

void Barrack::PressedBackBtn() {
    if (!IsOpen()) return;
    if (CameraManager::instance) CameraManager::instance->OnStartFight(0.25f);
    // Dropped at once, so that a finger already down does not place a card while the popup slides
    // out.
    ClearPress();
    // Hiding and recycling wait for the end of the slide, so the cards stay visible while the
    // popup moves; without a popup they happen immediately. Until this has run, IsOpen still
    // returns true.
    auto close = [this] {
        gameObject().SetActive(false);
        RecycleWidgets();
        sameCards.clear();
    };
    if (popup) {
        TweenManager::Instance().KillTweensOf(popup);
        popup->anchoredPosition = Vector2(0, 0);
        UiTweens::DOAnchorPos(*popup, Vector2(0, kHiddenY), kSlideSeconds).SetEase(Ease::Linear).OnComplete(close);
    } else {
        close();
    }
    if (UIManager* ui = UIManager::instance) {
        Show(ui->troopGuideBtn, true);
        ui->SetGoldRollCard();
    }
}

// ---------------------------------------------------------------------------------------------------
// The list

void Barrack::SpawnCard(const std::shared_ptr<DisposeSolider>& card) {
    if (!prefabCard || !parentCardSoldier) return;
    GameObject* copy = ObjectPool::Instance().Spawn(*prefabCard, parentCardSoldier);
    // A pooled widget may return with the scale of an unfinished shake or pop, so it is reset.
    copy->transform().localScale = Vector3(1, 1, 1);
    auto* widget = copy->GetComponent<CardSoldierUI>();
    if (!widget) return;
    widget->SetDataCard(card);
    // The slot is the list size before the push, so the first card gets slot 0.
    widget->NameForSlot(static_cast<int>(cardSoldierUIs.size()));
    cardSoldierUIs.push_back(widget);
}

void Barrack::RemoveCard(CardSoldierUI* card) {
    if (!card) return;
    // The widget leaves the list and the press before it goes to the pool, so that later passes do
    // not touch a recycled widget.
    std::erase(cardSoldierUIs, card);
    if (curCardSoldier == card) ClearPress();
    ObjectPool::Instance().Recycle(*card);
}

void Barrack::RecycleWidgets() {
    ClearPress();
    cardSoldierUIs.clear();
    if (!parentCardSoldier) return;
    // Works from a copy of the child list, which keeps the loop valid if recycling detaches
    // children from the parent.
    const std::vector<Transform*> children = parentCardSoldier->children();
    for (Transform* child : children) ObjectPool::Instance().Recycle(child->gameObject());
}

// The order matters: the empty label depends on the widgets just spawned, and CalculateSameCard
// marks those same widgets. Without a controller the list stays empty and the label is shown.
void Barrack::Refresh() {
    RecycleWidgets();
    const GameController* controller = GameController::instance;
    if (controller) {
        for (const auto& card : BarrackCards::Cards(*controller)) SpawnCard(card);
    }
    Show(emptyObj, cardSoldierUIs.empty());
    CalculateSameCard();
}

void Barrack::CalculateSameCard() {
    const GameController* controller = GameController::instance;
    if (!controller) return;
    sameCards = BarrackCards::CalculateSameCard(*controller);
    for (CardSoldierUI* widget : cardSoldierUIs) {
        // A widget without a card is treated like one without a twin.
        if (widget->disposeSolider && BarrackCards::HasTwin(*controller, *widget->disposeSolider)) {
            widget->Upgrade();
        } else {
            widget->CannotUpgrade();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Merge and recall, each after the notice's OK

void Barrack::PressedMergeBtn() {
    NoticeUI* notice = NoticeUI::Instance();
    if (!notice) return;
    // Binding comes before the notice opens, so its OK already has a target. The merge itself
    // waits for OnMergeSoldier; without a language manager the notice text is empty.
    BindNotice(*notice);
    notice->OnStartNotice(LanguageManager::instance ? LanguageManager::instance->noticeMerge : "", eTypeNotice::Merge);
}

void Barrack::RecallSolider() {
    NoticeUI* notice = NoticeUI::Instance();
    if (!notice) return;
    BindNotice(*notice);
    notice->OnStartNotice(LanguageManager::instance ? LanguageManager::instance->noticeRecall : "",
                          eTypeNotice::Recall);
}

void Barrack::OnMergeSoldier() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    // The result is kept so that the widgets rebuilt by Refresh can be matched with the new cards.
    // Refresh runs even when nothing was merged.
    const BarrackCards::MergeResult merged = BarrackCards::OnMergeSoldier(*controller);
    Refresh();
    if (merged.made.empty()) return;
    PlaySound(&SoundAndAudioManager::upgradeSoliderComplete);
    // The new cards pop in.
    for (CardSoldierUI* widget : cardSoldierUIs) {
        // Compares pointers, not contents, so an older card of the same kind and level does not
        // pop.
        const bool made = std::any_of(merged.made.begin(), merged.made.end(),
                                      [widget](const auto& card) { return card == widget->disposeSolider; });
        auto* rect = widget->gameObject().GetComponent<RectTransform>();
        if (!made || !rect) continue;
        widget->transform().localScale = Vector3(0.6f, 0.6f, 1);
        UiTweens::DOScale(*rect, 1.f, 0.25f).SetEase(Ease::OutBack);
    }
}

void Barrack::OnRecallSoldier() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    BarrackCards::OnRecallSoldier(*controller);
    // Runs once the recall has changed the arrangement, so that the field follows it before the
    // list is rebuilt.
    FollowOnField();
    Refresh();
}

// ---------------------------------------------------------------------------------------------------
// The tap

bool Barrack::AutoDisposeSolider(CardSoldierUI& card) {
    GameController* controller = GameController::instance;
    if (!controller || !card.disposeSolider) return false;
    if (!BarrackCards::AutoDisposeSolider(*controller, *card.disposeSolider)) {
        // No free cell: the card stays, and says so with a shake.
        if (auto* rect = card.gameObject().GetComponent<RectTransform>()) {
            TweenManager::Instance().KillTweensOf(card.transform());
            // Starting from full size keeps repeated taps from shaking an already shrunken card.
            // The two yoyo loops go from 1 to 0.9 and back.
            card.transform().localScale = Vector3(1, 1, 1);
            UiTweens::DOScale(*rect, 0.9f, 0.08f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
        }
        return false;
    }
    PlaySound(&SoundAndAudioManager::disposeSoliderComplete);
    FollowOnField();
    // This recycles the widgets, the one behind card included, so the reference must not be taken
    // for the placed card afterwards.
    Refresh();
    return true;
}

// Falls back to the zero vector when there is no grid, the cell is out of range or its ground unit
// is null.
Vector3 Barrack::CellPosition(int cell) {
    const Manager* manager = Manager::instance;
    const GroundController* grid = manager ? manager->groundController1 : nullptr;
    if (!grid || cell < 0 || cell >= GroundController::kCells || !grid->groundUnits[static_cast<size_t>(cell)])
        return Vector3();
    return grid->groundUnits[static_cast<size_t>(cell)]->transform().position();
}

void Barrack::BurstAt(Vector3 position) {
    Manager* manager = Manager::instance;
    if (!manager || !manager->prefabAutoSpawnSoldier) return;
    GameObject* effect = ObjectPool::Instance().Spawn(*manager->prefabAutoSpawnSoldier, manager->fxParent);
    effect->transform().SetPosition(position);
}

// Brings the field into line with the arrangement and plays a burst at each cell ArmyField reports
// as spawned. Those cells are returned; without a manager the list is empty.
std::vector<int> Barrack::FollowOnField() {
    Manager* manager = Manager::instance;
    if (!manager) return {};
    std::vector<int> spawned = ArmyField::FollowArrangement(*manager);
    for (int cell : spawned) BurstAt(CellPosition(cell));
    return spawned;
}

// ---------------------------------------------------------------------------------------------------
// Touches

void Barrack::OnPointerDown(PointerEventData& eventData) {
    GameObject* hit = eventData.rawPointerPress ? eventData.rawPointerPress : eventData.pointerEnter;
    if (!hit || !hit->CompareTag(CardSoldierUI::kTouchTag)) return;
    // The tagged object is the touch area, and the widget sits on its parent. A touch elsewhere
    // returns early and leaves the press state unchanged.
    Transform* parent = hit->transform().parent();
    CardSoldierUI* card = parent ? parent->gameObject().GetComponent<CardSoldierUI>() : nullptr;
    if (!card) return;
    isPointerUI = true;
    curCardSoldier = card;
    startTime = Time::time();
    curPoint = Vector3(eventData.position.x, eventData.position.y, 0);
    scrolled_ = false;
    held_ = false;
}

// The tolerance grows with the canvas: at a scale factor of 2 a finger may move twice kTapPixels.
// Without a canvas the factor is 1.
float Barrack::TapPixels() const {
    const RectTransform* rect = popup ? popup : gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    return kTapPixels * (canvas ? canvas->scaleFactor() : 1.f);
}

void Barrack::Update() {
    if (!curCardSoldier) return;
    // Stays set for the rest of the press, so a finger that returns to its starting point no
    // longer counts as a tap.
    if (scroll && scroll->isDragging()) scrolled_ = true;
    // With no touch left there is no release to judge, so the press is dropped without placing the
    // card.
    if (Input::touchCount() == 0) {
        ClearPress();
        return;
    }
    const Vector3 at = UIManager::PositionTouch();
    const float moved = (at - curPoint).magnitude();
    if (UIManager::OnPointerUp()) {
        CardSoldierUI* card = curCardSoldier;
        // The card and the verdict are taken before ClearPress wipes the state they depend on.
        // Clearing precedes the placement, which rebuilds the list and recycles the pressed
        // widget.
        const bool tap = isPointerUI && !scrolled_ && !held_ && moved < TapPixels();
        ClearPress();
        if (tap) AutoDisposeSolider(*card);
        return;
    }
    // A finger that moves scrolls the list instead.
    if (moved >= TapPixels()) scrolled_ = true;
    // startCardDrag may be unset, and then a long press can still end as a tap. While it returns
    // false, held_ stays false and the call is repeated on the next frame; once it returns true,
    // the release no longer places the card.
    if (!scrolled_ && !held_ && startCardDrag && Time::time() - startTime >= kHoldSeconds)
        held_ = startCardDrag(*curCardSoldier);
}

// startTime and curPoint keep their old values, which does no harm: Update reads them only with a
// current card, and OnPointerDown sets them along with it.
void Barrack::ClearPress() {
    curCardSoldier = nullptr;
    isPointerUI = false;
    scrolled_ = false;
    held_ = false;
}

}  // namespace sf
