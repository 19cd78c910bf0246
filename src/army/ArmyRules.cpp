/*
 * Answers merge and cell questions from the card list and the upgrade table, and carries out a
 * merge on the list. Levels count from 1, so the number of rows a kind has is also its last level.
 * Two limits build on that: the barrack merges up to the last level, while a drop on the field
 * stops at a bound that may be lower. The queries leave the controller untouched; MergeInto
 * changes the list and saves it.
 */
#include "army/ArmyRules.h"

#include <algorithm>

#include "army/GroundController.h"
#include "state/GameController.h"

namespace sf {

namespace {

// The level-9 row is where a squad is full; its soldier count is the squad's level bound.
constexpr int kFullSquadLevel = 9;

// The sign is tested before the cast, since a negative kind would turn into a huge index.
bool KnownKind(const GameController& controller, int kind) {
    const auto& kinds = controller.scriptableDataUpgradeSoldier->dataUpgradeSoldiers;
    return kind >= 0 && static_cast<size_t>(kind) < kinds.size();
}

}  // namespace

// The ids must differ so that a card met while scanning the list is not taken for its own twin.
bool ArmyRules::IsIdentical(const DisposeSolider& a, const DisposeSolider& b) {
    return a.idDisposeSolider != b.idDisposeSolider && a.idSolider == b.idSolider &&
           a.levelSolider == b.levelSolider;
}

int ArmyRules::LastLevel(const GameController& controller, int kind) {
    if (!KnownKind(controller, kind)) return 0;
    const auto& levels =
        controller.scriptableDataUpgradeSoldier->dataUpgradeSoldiers[static_cast<size_t>(kind)]
            .dataCharacterUpgrade;
    return static_cast<int>(levels.size());
}

int ArmyRules::SquadLevelBound(const GameController& controller, int kind) {
    const int last = LastLevel(controller, kind);
    if (last < kFullSquadLevel) return last;
    // With 12 rows and an amount of 10 in the level-9 row the bound is 10; with 8 rows the line
    // above returns 8 and that row is not read.
    return std::min(last, controller.GetDataSoldierUpgrade(kind, kFullSquadLevel).amount);
}

bool ArmyRules::CanMerge(const GameController& controller, const DisposeSolider& held,
                         const DisposeSolider& target) {
    // The comparison is strict because the merge adds a level: at a bound of 10 two level-9 cards
    // still merge into a level-10 one, but two level-10 cards do not.
    return IsIdentical(held, target) && held.levelSolider < SquadLevelBound(controller, held.idSolider);
}

bool ArmyRules::CanMergeInBarrack(const GameController& controller, const DisposeSolider& a,
                                  const DisposeSolider& b) {
    return IsIdentical(a, b) && a.levelSolider < LastLevel(controller, a.idSolider);
}

bool ArmyRules::IsUsableCell(const GameController& controller, int cell) {
    if (cell < 0 || cell >= GroundController::kCells) return false;
    return controller.LevelPlay() >= 5 || GroundController::IsStarterCell(cell);
}

std::shared_ptr<DisposeSolider> ArmyRules::CardOnCell(const GameController& controller, int cell) {
    // Barrack cards have position -1, so without this check a query for cell -1 would return the
    // first of them.
    if (cell < 0) return nullptr;
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card->position == cell) return card;
    }
    return nullptr;
}

std::shared_ptr<DisposeSolider> ArmyRules::Owned(const GameController& controller,
                                                 const DisposeSolider* card) {
    for (const auto& owned : controller.dataUserDisposeTroop.disposeSoliders) {
        if (owned.get() == card) return owned;
    }
    return nullptr;
}

std::shared_ptr<DisposeSolider> ArmyRules::MergeInto(GameController& controller,
                                                     const std::shared_ptr<DisposeSolider>& survivor,
                                                     const std::shared_ptr<DisposeSolider>& consumed,
                                                     int cell) {
    // The fresh id is taken while both cards are listed, so it is above every id ever issued to them.
    auto levelled =
        std::make_shared<DisposeSolider>(controller.GenerateNewIdSoliderOnBag(), survivor->idSolider,
                                         survivor->levelSolider + 1, cell, survivor->isLock);
    // Both old objects go, since the levelled card is a new one. Squads still holding either of
    // them therefore no longer count as standing when the field next follows the arrangement.
    std::erase_if(controller.dataUserDisposeTroop.disposeSoliders,
                  [&](const std::shared_ptr<DisposeSolider>& c) { return c == survivor || c == consumed; });
    controller.AddUserDisposeSolider(levelled);  // sorted insert and the one save
    return levelled;
}

}  // namespace sf
