#pragma once

#include <memory>
#include <vector>

#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameController;

// Where a held squad or card was let go.
struct DropTarget {
    enum class Kind { None, Cell, Barrack };
    Kind kind = Kind::None;
    int cell = -1;

    static DropTarget Nowhere() { return {}; }
    static DropTarget OnCell(int cell) { return {Kind::Cell, cell}; }
    static DropTarget ToBarrack() { return {Kind::Barrack, -1}; }
};

enum class DropOutcome {
    Cancel,     // nothing changes, nothing is saved: a field squad goes back, a barrack card stays
    Move,       // onto an empty usable cell
    Merge,      // the two identical cards became one a level up on the target cell
    Swap,       // a field squad and the squad on the target change cells
    Replace,    // a barrack card onto an occupied cell; the card there goes to the barrack
    Stay,       // a field squad back onto its own cell; saved as it is
    ToBarrack,  // a field squad becomes a barrack card
};

struct DropResult {
    DropOutcome outcome = DropOutcome::Cancel;
    // The held card afterwards: after a merge the levelled card that replaced it.
    std::shared_ptr<DisposeSolider> card;
    // The card that was on the target: swapped, sent to the barrack, or consumed by the merge.
    std::shared_ptr<DisposeSolider> other;
    bool saved = false;
};

// The outcomes of letting go a held card. The held card is the arrangement's own card; its
// `position` names where it was picked (a cell, or -1 for the barrack), so screens leave it alone
// until the drop. The field follows afterwards through ArmyField.
class DropRules {
public:
    // What Drop would do, changing nothing; the merge sign shows while this is Merge.
    static DropOutcome Preview(const GameController& controller, const DisposeSolider& held,
                               DropTarget target);
    // Applies the outcome to the arrangement and saves it (except on Cancel).
    static DropResult Drop(GameController& controller, const std::shared_ptr<DisposeSolider>& held,
                           DropTarget target);
    // Cells whose squads the held card would merge with: where the merge markers stand.
    static std::vector<int> MergeCells(const GameController& controller, const DisposeSolider& held);
};

}  // namespace sf
