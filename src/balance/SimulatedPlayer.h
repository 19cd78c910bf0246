#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "balance/PlayerPolicy.h"
#include "platform/core/Random.h"
#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameController;
struct BattleResult;

// A player going through the campaign between battles with the game's own rules (the roll, the
// drop, the barrack's merge and tap, the kind unlocks, the battle pay), deciding by its policy.
class SimulatedPlayer {
public:
    SimulatedPlayer(GameController& controller, PlayerPolicy policy, std::uint64_t seed);

    // Arriving at the campaign's level: its kind unlock, then rolls, merges and arrangement.
    void BeforeBattle();
    // The campaign's battle paid out as the end screens pay (and the level it left). Returns the gold.
    int TakeOutcome(const BattleResult& outcome);

    // The policy's steps, each also called by BeforeBattle.
    void UnlockKinds();
    int Roll();       // the number of cards bought
    int MergeAll();   // the number of merges
    void Arrange();

    // The cards on the grid as the battle takes them: "bag_kind_level_cell_lock" joined by commas.
    std::string ArmyOnGrid() const;
    // Sum of the grid's card strengths (see CardStrength).
    double Strength() const;
    int CardCount() const;

    // A card's worth in level-1 cards of kind 0: soldiers x health x armour x attack per second.
    static double CardStrength(const GameController& controller, const DisposeSolider& card);
    // The usable cells, the row facing the enemy first, each row from the centre out.
    static std::vector<int> FrontFirstCells(const GameController& controller);

private:
    bool RollOnce(int reserve);
    void TapBarrackCards();

    GameController& controller_;
    PlayerPolicy policy_;
    RandomSource random_;
};

}  // namespace sf
