#pragma once

#include <memory>

#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameController;

// The merge and cell rules that the drop, the barrack, the roll, their screens and the simulated
// player share, so a marker, a glow and the outcome of a drop never disagree.
class ArmyRules {
public:
    // Different bag ids, same kind and level.
    static bool IsIdentical(const DisposeSolider& a, const DisposeSolider& b);
    // The kind's last level in the design data.
    static int LastLevel(const GameController& controller, int kind);
    // A squad on the field levels up only below this level: the soldier count of the kind's level-9
    // row, as the squad's own level-up reads it, never past the last level.
    static int SquadLevelBound(const GameController& controller, int kind);
    // Dropping `held` on the squad of `target` merges the two. The merge markers and the merge sign
    // ask this; at the bound the drop is a swap, so neither shows.
    static bool CanMerge(const GameController& controller, const DisposeSolider& held,
                         const DisposeSolider& target);
    // The barrack's merge of two cards: identical and below the kind's last level.
    static bool CanMergeInBarrack(const GameController& controller, const DisposeSolider& a,
                                  const DisposeSolider& b);

    // Cells that take cards on the current campaign level: the starter block on levels 1 ... 4.
    static bool IsUsableCell(const GameController& controller, int cell);
    // The card standing on `cell`, or none.
    static std::shared_ptr<DisposeSolider> CardOnCell(const GameController& controller, int cell);
    // The arrangement's own object for `card` (identity), or none.
    static std::shared_ptr<DisposeSolider> Owned(const GameController& controller,
                                                 const DisposeSolider* card);

    // Merges `consumed` into `survivor`: both leave the arrangement and the survivor comes back a level
    // up with a fresh bag id on `cell`, in card order, as a levelled squad does; one save.
    static std::shared_ptr<DisposeSolider> MergeInto(GameController& controller,
                                                     const std::shared_ptr<DisposeSolider>& survivor,
                                                     const std::shared_ptr<DisposeSolider>& consumed,
                                                     int cell);
};

}  // namespace sf
