/*
 * Runs the touch handling for arranging cards and for placing the flag in a fight. A drag starts
 * with Pick on a field squad or StartCardDrag on a barrack card; Update then calls Dragging while
 * the touch lasts, and EndDrag followed by OnReleaseTouch when it ends. The cur* members, isClick
 * and fromBarrack_ describe the drag in progress and are reset together on release. While
 * dragging, only the squad, markers and info card change; the card list is touched by the drop
 * alone, through DropRules.
 */
#include "army/DisposeTroop.h"

#include <algorithm>

#include "army/ArmyRules.h"
#include "army/DropRules.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/camera/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/Barrack.h"
#include "ui/InfoCardSoldier.h"
#include "ui/UIManager.h"
#include "units/CameraManager.h"

namespace sf {

DisposeTroop* DisposeTroop::instance = nullptr;

namespace {

// Taking a member pointer instead of a clip lets callers name the sound without a sound manager;
// the clip is read only once the instance is known to exist.
void PlaySound(AudioClip SoundAndAudioManager::*clip) {
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) sound->PlayAudioEffect(sound->*clip, 1.0f);
}

bool Arranging() {
    return CameraManager::instance && CameraManager::instance->stateGame == StateGame::DisposeTroop;
}

// Without a controller the mask is 0, which RayTouch treats as hitting nothing.
int Mask(int GameController::*layer) {
    return GameController::instance ? GameController::instance->*layer : 0;
}

GroundController* PlayerGrid() {
    return Manager::instance ? Manager::instance->groundController1 : nullptr;
}

// The barrack, when it is open and showing its list.
Barrack* OpenBarrack() {
    Barrack* barrack = Barrack::Instance();
    return barrack && barrack->IsOpen() ? barrack : nullptr;
}

}  // namespace

void DisposeTroop::Awake() {
    // The first object to wake keeps the role, and OnDestroy gives it up only for that same
    // object.
    if (!instance) instance = this;
}

void DisposeTroop::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DisposeTroop::Update() {
    // Runs before the arranging check below, since the flag belongs to the fight and not to the
    // arrangement.
    Flagging();
    const bool began = UIManager::OnPointerDown();
    const bool ended = UIManager::OnPointerUp();
    if (!Arranging()) {
        // The arranging state ended in the middle of a drag. Releasing without EndDrag means no
        // drop rule runs and the card list stays as it was.
        if (isClick) OnReleaseTouch();
        return;
    }
    // A touch that begins on the interface picks nothing; one that began on a squad goes on over it.
    if (began && !UIManager::IsPoiterUI()) Pick();
    if (!isClick || !curCard) return;
    // The frame in which the touch ends does no more dragging, so the drop uses the cell marked in
    // the last drag frame.
    if (Input::touchCount() > 0 && !ended) {
        if (stateMouse != StateMouse::Drag) stateMouse = StateMouse::Drag;
        Dragging();
    }
    if (ended) {
        // The order matters: EndDrag reads the card, the squad and the target cell, all of which
        // OnReleaseTouch clears.
        EndDrag();
        OnReleaseTouch();
    }
}

bool DisposeTroop::RayTouch(int layerMask, RaycastHit& hit) const {
    Camera* camera = Camera::main();
    if (!camera || layerMask == 0) return false;
    return Physics::Raycast(camera->ScreenPointToRay(UIManager::PositionTouch()), hit, Mathf::Infinity, layerMask);
}

// ---------------------------------------------------------------------------------------------------
// The pick: sound, markers, the floating card, and the squad lifted, all in the frame of the touch

void DisposeTroop::Pick() {
    RaycastHit hit;
    if (!RayTouch(Mask(&GameController::layerSquad), hit) || !hit.collider) return;
    auto* squad = hit.collider->gameObject().GetComponent<SquadController>();
    if (!squad || !squad->disposeSolider || !GameController::instance) return;
    // A squad can still hold a card that has left the arrangement, and such a squad must not be
    // picked up.
    if (!ArmyRules::Owned(*GameController::instance, squad->disposeSolider.get())) return;
    stateMouse = StateMouse::Detect;
    typeDispose = TypeDispose::Troop;
    isClick = true;
    isBattleField = true;
    fromBarrack_ = false;
    curSquad = squad;
    curTF = &squad->transform();
    curCard = squad->disposeSolider;
    // Remembered so that a cancelled drop can show its burst where the squad came from.
    originGroundUnit = squad->groundUnit;
    PlaySound(&SoundAndAudioManager::selectDisposeSolider);
    CanUpgradeSolider(*curCard);
    SpawnInfoCard();
    stateMouse = StateMouse::Drag;
    Dragging();
}

bool DisposeTroop::StartCardDrag(const std::shared_ptr<DisposeSolider>& card) {
    // Refused while another drag is running, as there is only one set of drag members, and for
    // cards that already stand on the grid.
    if (!card || isClick || !Arranging() || card->position != -1) return false;
    stateMouse = StateMouse::Drag;
    typeDispose = TypeDispose::Troop;
    isClick = true;
    isBattleField = false;  // still over the panel: no squad until the finger leaves it
    fromBarrack_ = true;
    curCard = card;
    originGroundUnit = nullptr;
    // The list holds still while its card is dragged.
    if (Barrack* barrack = OpenBarrack(); barrack && barrack->scroll) barrack->scroll->SetEnabled(false);
    PlaySound(&SoundAndAudioManager::selectDisposeSolider);
    CanUpgradeSolider(*curCard);
    return true;
}

void DisposeTroop::CanUpgradeSolider(const DisposeSolider& held) {
    // Old markers go before the early return below, so markers of the previous card do not linger
    // even if no new ones can be made.
    RecycleEffectUpgrade();
    const GameController* controller = GameController::instance;
    if (!controller || !effectUpgradePrefab) return;
    // Despite the method's name nothing is upgraded or returned: one marker is put above each cell
    // that DropRules names for the held card.
    for (int cell : DropRules::MergeCells(*controller, held)) {
        const Vector3 at = Barrack::CellPosition(cell);
        GameObject* marker = ObjectPool::Instance().Spawn(*effectUpgradePrefab, Manager::instance ? Manager::instance->fxParent : nullptr);
        marker->transform().SetPosition(Vector3(at.x, at.y + kMarkerHeight, at.z));
        listEffectUpgrade.push_back(marker);
    }
}

void DisposeTroop::RecycleEffectUpgrade() {
    for (GameObject* marker : listEffectUpgrade) ObjectPool::Instance().Recycle(*marker);
    // Emptied at once, because a marker left in the list would be handed back to the pool a second
    // time on the next call.
    listEffectUpgrade.clear();
}

void DisposeTroop::SpawnInfoCard() {
    // DragTroopFromUI calls this whenever the finger comes back from the panel, so an existing
    // info card is kept instead of a second one being made.
    if (infoCardSoldier || !curCard || !curTF || !UIManager::instance) return;
    infoCardSoldier = UIManager::instance->SpawnInfoSoldier(curCard->idSolider, curCard->levelSolider, curTF);
    curLevelInformBar = curCard->levelSolider;
}

// ---------------------------------------------------------------------------------------------------
// The drag

bool DisposeTroop::OverBarrack() const {
    Barrack* barrack = OpenBarrack();
    if (!barrack) return false;
    // The popup's rectangle is used when there is one, otherwise the barrack object's own.
    const RectTransform* body = barrack->popup ? barrack->popup : barrack->gameObject().GetComponent<RectTransform>();
    const Vector3 at = UIManager::PositionTouch();
    return body && body->ContainsScreenPoint(Vector2(at.x, at.y));
}

void DisposeTroop::ShowSquad(bool shown) {
    if (curTF && curTF->gameObject().activeSelf() != shown) curTF->gameObject().SetActive(shown);
}

void DisposeTroop::DragTroopFromUI() {
    isBattleField = true;
    // A field squad, or one made earlier in this drag, was only hidden and is shown again. A
    // barrack card has no squad until its first crossing onto the field, so one is spawned then.
    if (curTF) {
        ShowSquad(true);
    } else if (Manager* manager = Manager::instance) {
        SquadController* squad = manager->SpawnSquad(curCard->idSolider, Vector3(), curCard->levelSolider, true);
        // Without a squad curTF stays null and Dragging stops before marking a cell, so the
        // release finds no target cell.
        if (!squad) return;
        squad->OnStart();
        if (squad->col) squad->col->SetEnabled(false);  // only the drag holds it
        squad->disposeSolider = curCard;
        curSquad = squad;
        curTF = &squad->transform();
    }
    SpawnInfoCard();
}

void DisposeTroop::DragFromBattleField() {
    isBattleField = false;
    // The target is dropped on entering the panel; otherwise a cell would stay highlighted and
    // could still be taken for the target on release.
    MarkTarget(nullptr);
    // Hidden and not removed, so that coming back onto the field can reuse the same squad.
    ShowSquad(false);
    if (infoCardSoldier) {
        infoCardSoldier->RecycleInfo();
        infoCardSoldier = nullptr;
    }
}

GroundUnit* DisposeTroop::CellUnderTouch() const {
    RaycastHit hit;
    GroundController* grid = PlayerGrid();
    if (!grid || !RayTouch(Mask(&GameController::layerGroundUnit), hit) || !hit.collider) return nullptr;
    GameObject& object = hit.collider->gameObject();
    // The hit must carry the cell tag, have a GroundUnit, and be the very object the player's grid
    // holds at that ID. The ID's range is checked before it is used as an index.
    if (!object.CompareTag(GroundUnit::kTag)) return nullptr;
    auto* cell = object.GetComponent<GroundUnit>();
    // The enemy grid's cells take picks' rays too; only the player's take drops.
    if (!cell || cell->ID < 0 || cell->ID >= GroundController::kCells ||
        grid->groundUnits[static_cast<size_t>(cell->ID)] != cell)
        return nullptr;
    return cell;
}

void DisposeTroop::MarkTarget(GroundUnit* cell) {
    // The old cell gets its default look only when the target really changes; passing null just
    // clears the mark.
    if (curGroundUnit && curGroundUnit != cell) curGroundUnit->SetDefault();
    curGroundUnit = cell;
    if (cell) cell->SetSelected();
}

void DisposeTroop::Dragging() {
    const bool overBarrack = OverBarrack();
    if (overBarrack) {
        // isBattleField records which side the finger was on in the last frame, so this runs once
        // on crossing and not for as long as the finger stays over the panel.
        if (isBattleField) DragFromBattleField();
        return;
    }
    if (!isBattleField) DragTroopFromUI();
    if (!curTF) return;
    RaycastHit hit;
    // If the ray misses the ground the squad keeps its last place. The target cell comes from a
    // ray of its own below, so the offsets added here do not shift it.
    if (RayTouch(Mask(&GameController::layerGround), hit)) {
        curTF->SetPosition(Vector3(hit.point.x, hit.point.y + kLift, hit.point.z + kAhead));
    }
    MarkTarget(CellUnderTouch());
    const GameController* controller = GameController::instance;
    if (!infoCardSoldier || !controller) return;
    const DropTarget target = curGroundUnit ? DropTarget::OnCell(curGroundUnit->ID) : DropTarget::Nowhere();
    // The preview gets the controller as const, so asking it in each drag frame cannot alter the
    // arrangement.
    if (DropRules::Preview(*controller, *curCard, target) == DropOutcome::Merge) {
        infoCardSoldier->CanUpgrade();
        curLevelInformBar = curCard->levelSolider + 1;
    } else if (curLevelInformBar != curCard->levelSolider || infoCardSoldier->ShowsUpgrade()) {
        infoCardSoldier->CannotUpgrade();
        curLevelInformBar = curCard->levelSolider;
    }
}

// ---------------------------------------------------------------------------------------------------
// The drop

void DisposeTroop::EndDrag() {
    GameController* controller = GameController::instance;
    Manager* manager = Manager::instance;
    if (!controller || !manager || !curCard) return;
    DropTarget target = DropTarget::Nowhere();
    // The target has to be settled before MarkTarget(nullptr) below clears curGroundUnit. A false
    // isBattleField means the finger was last over the panel, which counts only if the barrack is
    // still open.
    if (!isBattleField && OpenBarrack()) {
        target = DropTarget::ToBarrack();
    } else if (curGroundUnit) {
        target = DropTarget::OnCell(curGroundUnit->ID);
    }
    MarkTarget(nullptr);
    // The squad made for a barrack card's drag goes; the field spawns the card's own if it landed.
    if (fromBarrack_ && curSquad) {
        manager->RemoveSquadSolider(curSquad, false);
        curSquad = nullptr;
        curTF = nullptr;
    } else {
        // A field squad may have been hidden over the panel, so it is made visible again before
        // the outcome is known.
        ShowSquad(true);
    }
    // The rules change the list first and the field follows afterwards, because the squads are
    // derived from the cards' positions.
    const DropResult result = DropRules::Drop(*controller, curCard, target);
    switch (result.outcome) {
        case DropOutcome::Merge:
            PlaySound(&SoundAndAudioManager::upgradeSoliderComplete);
            break;
        case DropOutcome::Cancel:
            // A cancelled field squad is set back down and sounds like it; a barrack card that was
            // never placed stays silent.
            if (!fromBarrack_) PlaySound(&SoundAndAudioManager::disposeSoliderComplete);
            break;
        default:
            PlaySound(&SoundAndAudioManager::disposeSoliderComplete);
            break;
    }
    const std::vector<int> spawned = Barrack::FollowOnField();
    // Bursts where a squad was put down and no new one was spawned (that one has its own).
    if (target.kind == DropTarget::Kind::Cell && result.outcome != DropOutcome::Cancel &&
        std::find(spawned.begin(), spawned.end(), target.cell) == spawned.end())
        Barrack::BurstAt(Barrack::CellPosition(target.cell));
    // Barrack cards have no origin cell, so only a field squad gets this burst.
    if (result.outcome == DropOutcome::Cancel && originGroundUnit)
        Barrack::BurstAt(originGroundUnit->transform().position());
    if (Barrack* barrack = OpenBarrack()) barrack->Refresh();
    if (UIManager::instance) UIManager::instance->SetGoldRollCard();
}

void DisposeTroop::OnReleaseTouch() {
    if (fromBarrack_) {
        // EndDrag has normally removed this squad and cleared the pointer already. It is still set
        // when the drag was broken off, for example because arranging ended.
        if (curSquad && Manager::instance) Manager::instance->RemoveSquadSolider(curSquad, false);
        // Uses the barrack whether it is open or not, so its list can scroll again even if it was
        // closed during the drag.
        if (Barrack* barrack = Barrack::Instance(); barrack && barrack->scroll) barrack->scroll->SetEnabled(true);
        if (Barrack* barrack = OpenBarrack()) barrack->Refresh();  // the held card's widget shows again
    }
    if (curGroundUnit) curGroundUnit->SetDefault();
    isBattleField = false;
    isClick = false;
    isDiposeFlag = false;
    fromBarrack_ = false;
    // fromBarrack_ and curSquad are needed by the block above, so the reset comes after it. A null
    // curTF is also what makes the next barrack drag spawn a new squad.
    curTF = nullptr;
    curSquad = nullptr;
    curGroundUnit = nullptr;
    originGroundUnit = nullptr;
    curCard = nullptr;
    stateMouse = StateMouse::None;
    typeDispose = TypeDispose::None;
    RecycleEffectUpgrade();
    if (infoCardSoldier) {
        infoCardSoldier->RecycleInfo();
        infoCardSoldier = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------
// The flag

void DisposeTroop::Flagging() {
    Manager* manager = Manager::instance;
    if (!manager || !manager->isFighting) {
        // Forgets a press made outside a fight, so that letting go after the fight has begun does
        // not count as a tap.
        isDiposeFlag = false;
        return;
    }
    if (UIManager::OnPointerDown()) {
        // A press on the interface is the interface's.
        isDiposeFlag = !UIManager::IsPoiterUI();
        timeStartClick = Time::time();
    }
    if (!UIManager::OnPointerUp()) return;
    // A tap must start and end off the interface and last no longer than kFlagTapSeconds. It is
    // worked out before the next line clears isDiposeFlag for the following press.
    const bool shortTap =
        isDiposeFlag && Time::time() - timeStartClick <= kFlagTapSeconds && !UIManager::IsPoiterUI();
    isDiposeFlag = false;
    RaycastHit hit;
    if (!shortTap || !manager->flag || !RayTouch(Mask(&GameController::layerGround), hit)) return;
    RaycastHit blocked;
    // The ray passes through to the ground even where an obstacle stands in front, so a second ray
    // on the obstacle layer rejects those taps.
    if (RayTouch(Mask(&GameController::layerObstacle), blocked)) return;
    manager->flag->transform().SetPosition(hit.point);
    // The flag is moved before it is switched on, so it does not appear at its old place. Later
    // taps in the fight only move it while it remains active.
    if (!manager->flag->activeSelf()) {
        manager->activeFlag = true;
        manager->flag->SetActive(true);
    }
    if (UIManager::instance) UIManager::instance->OnSpawnSoliderPressed();
}

}  // namespace sf
