// Arrangement card strings ("bag_kind_level_cell_lock", as the save keeps them) and the --army option.
#include <set>

#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "scenes/BattleSim.h"
#include "state/GameController.h"

namespace sf::fuzz {

void FuzzCard(std::span<const std::uint8_t> data) {
    const std::string_view text = AsText(data);
    std::shared_ptr<DisposeSolider> card = GameController::ConvertStringToDataDisposeSolider(text);
    if (!card) return;
    // What is saved back must read as the same card.
    const std::string saved = GameController::ConvertDataDisposeSoliderToString(*card);
    std::shared_ptr<DisposeSolider> again = GameController::ConvertStringToDataDisposeSolider(saved);
    // Has to come first: Check throws, which keeps the next one from dereferencing a null card.
    Check(again != nullptr, "a card written back does not read: " + saved);
    // The second read is compared by its five fields and not by text, so an input spelled
    // differently from what the writer produces still passes as long as it means the same card.
    Check(again->idDisposeSolider == card->idDisposeSolider && again->idSolider == card->idSolider &&
              again->levelSolider == card->levelSolider && again->position == card->position &&
              again->isLock == card->isLock,
          "a card written back reads differently: " + saved);
}

void FuzzArmy(std::span<const std::uint8_t> data) {
    const DesignData& design = Shipped().data;
    std::string error;
    auto army = BattleSim::ParseArmy(std::string(AsText(data)), design, error);
    if (!army) {
        Check(!error.empty(), "an army refused without a reason");
        return;
    }
    // An accepted army only holds cards the battle can spawn.
    Check(!army->empty(), "an empty army accepted");
    const auto& kinds = design.dataUpgradeSoldier.dataUpgradeSoldiers;
    std::set<int> bags, cells;
    for (const auto& card : *army) {
        // Guards the index on the next line: a kind outside the table raises the fault before
        // kinds is read.
        Check(card->idSolider >= 0 && static_cast<size_t>(card->idSolider) < kinds.size(), "unknown kind accepted");
        const size_t levels = kinds[static_cast<size_t>(card->idSolider)].dataCharacterUpgrade.size();
        // Levels count from 1, so a kind with three upgrade entries accepts 1, 2 and 3 but not 0
        // or 4.
        Check(card->levelSolider >= 1 && static_cast<size_t>(card->levelSolider) <= levels, "unknown level accepted");
        Check(card->position >= -1 && card->position <= 48, "cell off the grid accepted");
        Check(bags.insert(card->idDisposeSolider).second, "bag id used twice accepted");
        // A negative position skips the set, so two cards at -1 both pass, while two at 12 fail
        // because the second insert finds the value already present.
        Check(card->position < 0 || cells.insert(card->position).second, "cell used twice accepted");
    }
}

}  // namespace sf::fuzz
