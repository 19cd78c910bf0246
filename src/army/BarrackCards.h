#pragma once

#include <memory>
#include <vector>

#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameController;

// One group of two or more identical cards of the arrangement, on the grid or not.
struct SameCard {
    std::vector<int> idBag;  // bag ids in arrangement order
};

// The barrack's rules over the arrangement: its list, the glow, the tap, merge and recall.
class BarrackCards {
public:
    struct MergeResult {
        std::vector<std::shared_ptr<DisposeSolider>> made;  // the new cards, in the order made
        std::vector<int> consumed;                          // bag ids of the cards used up
    };

    // The cards off the grid, in arrangement order.
    static std::vector<std::shared_ptr<DisposeSolider>> Cards(const GameController& controller);
    // The groups of identical cards, anywhere, in arrangement order.
    static std::vector<SameCard> CalculateSameCard(const GameController& controller);
    // The glow: a twin the card can be merged with, by the barrack's merge or by a drop on its squad.
    static bool HasTwin(const GameController& controller, const DisposeSolider& card);

    // The first usable cell that no card names, in ascending index; -1 when the grid is full.
    static int FirstFreeCell(const GameController& controller);
    // A tap on a barrack card: onto the first free cell, saved. False, and nothing changes, when no
    // cell is free or the card is not a barrack card of the arrangement.
    static bool AutoDisposeSolider(GameController& controller, DisposeSolider& card);
    // Every pair of identical barrack cards becomes one card a level up; with an odd count the first
    // card of the group stays. A group at the kind's last level is left as it is. New cards are not
    // merged again in the same call.
    static MergeResult OnMergeSoldier(GameController& controller);
    // Every card on the grid but the first in arrangement order goes back to the barrack; saved.
    static std::vector<std::shared_ptr<DisposeSolider>> OnRecallSoldier(GameController& controller);
};

}  // namespace sf
