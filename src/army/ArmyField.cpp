/*
 * Brings the squads under troop1 back in line with the card list after that list has changed. A
 * first pass splits the present squads into those that keep their card on the grid and those that
 * are removed. The next unlinks the cells and links the kept squads to their card's cell, and the
 * last spawns squads for grid cards still without one. Cards and squads are matched by object
 * identity, so a card replaced by a new object gets a new squad even on the same cell.
 */
#include "army/ArmyField.h"

#include <memory>
#include <set>

#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "state/GameController.h"

namespace sf {

namespace {

// Copies the pointers into a separate vector, so the caller can remove squads without walking
// children() at the same time.
std::vector<SquadController*> PlayerSquads(const Manager& manager) {
    std::vector<SquadController*> squads;
    if (!manager.troop1) return squads;
    for (Transform* child : manager.troop1->children()) {
        if (auto* squad = child->gameObject().GetComponent<SquadController>()) squads.push_back(squad);
    }
    return squads;
}

// A card the squad can keep standing for: still in the arrangement and on a cell.
bool StillOnGrid(const GameController& controller, const SquadController& squad) {
    if (!squad.disposeSolider || squad.disposeSolider->position < 0 ||
        squad.disposeSolider->position >= GroundController::kCells)
        return false;
    // The squad's shared_ptr keeps a card alive after it has left the list, and its position may
    // still look valid, so membership has to be checked as well.
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card == squad.disposeSolider) return true;
    }
    return false;
}

}  // namespace

std::vector<int> ArmyField::FollowArrangement(Manager& manager) {
    std::vector<int> spawned;
    GameController* controller = GameController::instance;
    GroundController* grid = manager.groundController1;
    if (!controller || !grid) return spawned;
    if (manager.gameplayObj && !manager.gameplayObj->activeInHierarchy()) return spawned;

    // Squads whose card left go first, so their cells are free for the others.
    std::vector<SquadController*> staying;
    for (SquadController* squad : PlayerSquads(manager)) {
        if (StillOnGrid(*controller, *squad)) {
            staying.push_back(squad);
        } else {
            manager.RemoveSquadSolider(squad, false);
        }
    }
    // The links are cleared before the first new one is set. If two squads trade cells 3 and 7,
    // clearing cell by cell while linking could wipe a link just written.
    for (GroundUnit* cell : grid->groundUnits) {
        if (cell) cell->squad = nullptr;
    }
    std::set<const DisposeSolider*> standing;
    for (SquadController* squad : staying) {
        GroundUnit* cell = grid->groundUnits[static_cast<size_t>(squad->disposeSolider->position)];
        squad->groundUnit = cell;
        if (!cell) continue;
        cell->squad = squad;
        squad->transform().SetPosition(cell->transform().position());
        standing.insert(squad->disposeSolider.get());
    }
    for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders) {
        if (card->position < 0 || card->position >= GroundController::kCells || standing.contains(card.get()))
            continue;
        GroundUnit* cell = grid->groundUnits[static_cast<size_t>(card->position)];
        if (!cell) continue;
        SquadController* squad =
            manager.SpawnSquad(card->idSolider, cell->transform().position(), card->levelSolider, true);
        if (!squad) continue;
        squad->OnStart();
        if (squad->col) squad->col->SetEnabled(true);
        squad->groundUnit = cell;
        squad->disposeSolider = card;
        cell->squad = squad;
        spawned.push_back(card->position);
    }
    manager.SetAmountUser();
    return spawned;
}

}  // namespace sf
