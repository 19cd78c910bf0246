/*
 * Works out what letting go a held card does to the arrangement, then carries it out. Preview is
 * the single place where the outcome is chosen. Drop asks it first and only then writes positions,
 * so what is shown during a drag and what happens at the end follow the same rule. Both read the
 * held card's position as its origin, so that field must still hold the old cell, or -1, when they
 * are called.
 */
#include "army/DropRules.h"

#include "army/ArmyRules.h"
#include "platform/storage/SaveBatch.h"
#include "state/GameController.h"

namespace sf {

DropOutcome DropRules::Preview(const GameController& controller, const DisposeSolider& held,
                               DropTarget target) {
    const bool fromField = held.position != -1;
    switch (target.kind) {
        case DropTarget::Kind::None:
            return DropOutcome::Cancel;
        case DropTarget::Kind::Barrack:
            return fromField ? DropOutcome::ToBarrack : DropOutcome::Cancel;
        case DropTarget::Kind::Cell:
            break;
    }
    // An unusable cell has no collider, so the finger never finds it: as good as no cell.
    if (!ArmyRules::IsUsableCell(controller, target.cell)) return DropOutcome::Cancel;
    const std::shared_ptr<DisposeSolider> there = ArmyRules::CardOnCell(controller, target.cell);
    if (!there) return DropOutcome::Move;
    // This test comes before the merge test, so a card found on its own cell is never weighed as a
    // partner for itself.
    if (there.get() == &held) return DropOutcome::Stay;
    if (ArmyRules::CanMerge(controller, held, *there)) return DropOutcome::Merge;
    return fromField ? DropOutcome::Swap : DropOutcome::Replace;
}

DropResult DropRules::Drop(GameController& controller, const std::shared_ptr<DisposeSolider>& held,
                           DropTarget target) {
    DropResult result;
    result.card = held;
    // A card the arrangement does not hold (already merged away, say) can go nowhere.
    if (!held || !ArmyRules::Owned(controller, held.get())) return result;
    // A merge removes two cards and adds one; whatever the outcome, the drop is one commit.
    SaveBatch batch(controller.stores);
    result.outcome = Preview(controller, *held, target);
    // Kept before any position is written, because a swap needs the old cell for the other card.
    const int origin = held->position;
    if (target.kind == DropTarget::Kind::Cell) result.other = ArmyRules::CardOnCell(controller, target.cell);
    if (result.other == held) result.other = nullptr;

    switch (result.outcome) {
        case DropOutcome::Cancel:
            return result;
        case DropOutcome::Merge:
            // Returns at once: the position write and save below are for a card that still stands
            // as itself, while here the returned card takes its place.
            result.card = ArmyRules::MergeInto(controller, held, result.other, target.cell);
            result.saved = true;
            return result;
        case DropOutcome::Swap:
            // With the held card from cell 10 let go on cell 24, the other card gets 10 here and
            // the held one gets 24 after the switch.
            result.other->position = origin;
            break;
        case DropOutcome::Replace:
            result.other->position = -1;
            break;
        case DropOutcome::ToBarrack:
            held->position = -1;
            break;
        case DropOutcome::Move:
        case DropOutcome::Stay:
            break;
    }
    // Shared by Move, Swap, Replace and Stay. A barrack target skips it, which keeps the -1 set
    // above.
    if (target.kind == DropTarget::Kind::Cell) held->position = target.cell;
    controller.SaveDataUserTroop();
    result.saved = true;
    return result;
}

std::vector<int> DropRules::MergeCells(const GameController& controller, const DisposeSolider& held) {
    std::vector<int> cells;
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card->position != -1 && ArmyRules::CanMerge(controller, held, *card))
            cells.push_back(card->position);
    }
    return cells;
}

}  // namespace sf
