#pragma once

#include <memory>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameObject;
class GroundUnit;
class InfoCardSoldier;
class SquadController;
class Transform;
struct RaycastHit;

enum class StateMouse { None = 0, Detect = 1, Drag = 2 };
enum class TypeDispose { None = 0, Troop = 1, Hero = 2 };

// Touches on the field while arranging: a squad on the player's grid is picked as the finger comes
// down (lifted under it in the same frame), dragged over the grid and let go on a cell, off the grid
// or onto the barrack panel; a barrack card held and dragged out of the panel becomes a squad under
// the finger. What a drop does is DropRules'; the field follows through ArmyField. During a battle a
// short tap on open ground moves the reinforcement flag and calls one reinforcement.
class DisposeTroop : public ComponentOf<DisposeTroop> {
public:
    static DisposeTroop* instance;
    static constexpr float kLift = 1.0f;         // the held squad floats this high over the ground
    static constexpr float kAhead = 0.2f;        // ... and this far along z
    static constexpr float kFlagTapSeconds = 0.25f;
    static constexpr float kMarkerHeight = 0.03f;  // the markers lie just over the cell's marking

    GameObject* effectUpgradePrefab = nullptr;  // marker under each squad the held one merges with
    std::vector<GameObject*> listEffectUpgrade;

    StateMouse stateMouse = StateMouse::None;
    TypeDispose typeDispose = TypeDispose::None;
    int curLevelInformBar = 0;
    bool isClick = false;
    bool isBattleField = false;  // the held card stands on the field (not over the barrack)
    Transform* curTF = nullptr;
    SquadController* curSquad = nullptr;
    GroundUnit* curGroundUnit = nullptr;
    GroundUnit* originGroundUnit = nullptr;
    InfoCardSoldier* infoCardSoldier = nullptr;
    bool isDiposeFlag = false;
    float timeStartClick = 0;
    // The held card: the arrangement's own object.
    std::shared_ptr<DisposeSolider> curCard;

    bool IsBattleField() const { return isBattleField; }
    // The barrack's hold on a card: the drag of that card begins (true: it took the touch).
    bool StartCardDrag(const std::shared_ptr<DisposeSolider>& card);
    void CanUpgradeSolider(const DisposeSolider& held);
    void RecycleEffectUpgrade();
    void OnReleaseTouch();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Flagging();
    void Pick();
    void Dragging();
    void EndDrag();
    bool OverBarrack() const;
    // The held card leaves / comes back to the barrack panel.
    void DragTroopFromUI();
    void DragFromBattleField();
    GroundUnit* CellUnderTouch() const;
    bool RayTouch(int layerMask, RaycastHit& hit) const;
    void MarkTarget(GroundUnit* cell);
    void SpawnInfoCard();
    void ShowSquad(bool shown);

    bool fromBarrack_ = false;  // the held card came from the barrack; its squad is only for the drag
};

}  // namespace sf
