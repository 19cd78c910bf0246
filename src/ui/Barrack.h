#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "army/BarrackCards.h"
#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerHandlers.h"

namespace sf {

class CardSoldierUI;
class GameObject;
class RectTransform;
class ScrollRect;
class Transform;

// The barrack panel: the cards off the grid in arrangement order, each glowing when it has a twin it
// can be merged with; a tap puts a card on the first free usable cell; Merge and Recall ask first.
// The rules are BarrackCards'; this panel shows them and makes the field follow.
class Barrack : public ComponentOf<Barrack>, public IPointerDownHandler {
public:
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kHiddenY = -900;  // the popup's place below the screen
    static constexpr float kHoldSeconds = 0.1f;
    static constexpr float kTapPixels = 10;  // at the reference canvas; scaled with it

    static Barrack* instance;
    // The behaviour on the shell's barrack panel, looked up once.
    static Barrack* Instance();

    Transform* parentCardSoldier = nullptr;      // the scrolled content: one widget per card
    Transform* parentDragCardSoldier = nullptr;  // where a copy following the finger would go
    GameObject* prefabCard = nullptr;            // the card widget template
    RectTransform* popup = nullptr;              // the sliding body
    GameObject* emptyObj = nullptr;              // shown while the barrack holds no card
    std::vector<SameCard> sameCards;
    std::vector<CardSoldierUI*> cardSoldierUIs;  // in list order
    ScrollRect* scroll = nullptr;
    CardSoldierUI* curCardSoldier = nullptr;  // pressed by the current touch
    float startTime = 0;
    Vector3 curPoint;
    bool isPointerUI = false;
    // A card held still past kHoldSeconds: the drag of cards onto the field starts here when there
    // is one (true: it took the touch, so the release is no tap).
    std::function<bool(CardSoldierUI& card)> startCardDrag;

    bool IsOpen() const;
    void OnStart();
    void PressedBackBtn();
    void SpawnCard(const std::shared_ptr<DisposeSolider>& card);
    void RemoveCard(CardSoldierUI* card);
    // The list again from the arrangement, then the glows.
    void Refresh();
    void CalculateSameCard();
    void PressedMergeBtn();
    void OnMergeSoldier();
    void RecallSolider();
    void OnRecallSoldier();
    // The tap: the card onto the first free usable cell, its squad on the field with a burst. With
    // no free cell nothing changes and the widget stays.
    bool AutoDisposeSolider(CardSoldierUI& card);

    // The squads follow the arrangement, with a burst where new ones stand; returns those cells.
    static std::vector<int> FollowOnField();
    // The world position of the player's cell, and the put-down burst there.
    static Vector3 CellPosition(int cell);
    static void BurstAt(Vector3 position);

    void OnPointerDown(PointerEventData& eventData) override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ClearPress();
    void RecycleWidgets();
    float TapPixels() const;

    bool scrolled_ = false;  // the pressed finger moved the list: no tap
    bool held_ = false;      // the press went to the drag of cards
};

}  // namespace sf
