/*
 * Plays battles of the real game from code. ParseArmy turns text into checked cards, LoadGame
 * hands them and a level to the game controller and steps frames until a Manager exists, and
 * RunBattle starts that Manager's fight, steps it and sums it up in a BattleOutcome. LoadGame must
 * have returned true before RunBattle, which uses the manager without testing for null. Time moves
 * only as frames are stepped, so limits and durations are in game time.
 */
#include "scenes/BattleSim.h"

#include <set>
#include <sstream>

#include "battle/Manager.h"
#include "platform/engine/Time.h"
#include "platform/navigation/PathService.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"

namespace sf {

namespace {

// Bounds the wait for the game scene: 600 frames of 1/60 s are ten seconds of game time, after
// which LoadGame gives up.
constexpr int kMaxLoadingFrames = 600;

// The first match wins, so a record with both a tower and a barrier is a "tower". The barrier
// number counts from 1 and must exist in the scene: with 3 barriers, number 2 gives "barrier",
// while 0 or 4 gives "plain".
std::string KindOf(const DataLevel& record, float factor, size_t barrierCount) {
    if (factor * record.hpTower > 0) return "tower";
    if (factor * record.hpWatchTower > 0) return "watchTowers";
    if (record.barrier >= 1 && static_cast<size_t>(record.barrier) <= barrierCount) return "barrier";
    return "plain";
}

}  // namespace

std::optional<std::vector<std::shared_ptr<DisposeSolider>>> BattleSim::ParseArmy(const std::string& text,
                                                                                 const DesignData& data,
                                                                                 std::string& error) {
    std::vector<std::shared_ptr<DisposeSolider>> army;
    std::set<int> bags;
    std::set<int> cells;
    std::stringstream in(text);
    std::string item;
    // Empty text yields no item and ends in the "names no card" error below. A single trailing
    // comma adds no item either.
    while (std::getline(in, item, ',')) {
        std::shared_ptr<DisposeSolider> card = GameController::ConvertStringToDataDisposeSolider(item);
        auto fail = [&](const std::string& why) {
            error = "card \"" + item + "\": " + why;
            return std::nullopt;
        };
        if (!card) return fail("not five integers bag_kind_level_cell_lock");
        const auto& kinds = data.dataUpgradeSoldier.dataUpgradeSoldiers;
        // The sign is tested first, because a negative number cast to size_t would become a huge
        // index.
        if (card->idSolider < 0 || static_cast<size_t>(card->idSolider) >= kinds.size()) {
            return fail("no soldier kind " + std::to_string(card->idSolider) + " (kinds 0 ... " +
                        std::to_string(kinds.size() - 1) + ")");
        }
        // Levels count from 1 while kinds count from 0: a kind with 10 upgrade entries accepts
        // levels 1 to 10.
        const size_t levels = kinds[static_cast<size_t>(card->idSolider)].dataCharacterUpgrade.size();
        if (card->levelSolider < 1 || static_cast<size_t>(card->levelSolider) > levels) {
            return fail("no level " + std::to_string(card->levelSolider) + " (levels 1 ... " +
                        std::to_string(levels) + ")");
        }
        if (card->position < -1 || card->position > 48) {
            return fail("no cell " + std::to_string(card->position) +
                        " (cells 0 ... 48, or -1 for the barrack)");
        }
        if (card->isLock != 0 && card->isLock != 1) return fail("lock must be 0 or 1");
        // insert().second is false when the value was already in the set, so the second card with
        // the same bag id is the one reported.
        if (!bags.insert(card->idDisposeSolider).second) return fail("bag id used twice");
        // Only field cells must be unique; several cards may share -1, the barrack.
        if (card->position >= 0 && !cells.insert(card->position).second) return fail("cell used twice");
        army.push_back(std::move(card));
    }
    if (army.empty()) {
        error = "the army names no card";
        return std::nullopt;
    }
    return army;
}

bool BattleSim::LoadGame(GameRuntime& runtime, std::optional<int> level,
                         const std::optional<std::vector<std::shared_ptr<DisposeSolider>>>& army,
                         std::string& error) {
    runtime.StepFrames(1);
    GameController& controller = runtime.gameController();
    if (level) controller.SetLevelPlay(*level);
    if (army) {
        auto& cards = controller.dataUserDisposeTroop.disposeSoliders;
        cards.clear();
        // Each card is copied, so changes the game makes to its own cards don't reach the caller's
        // army.
        for (const auto& card : *army)
            controller.AddUserDisposeSolider(std::make_shared<DisposeSolider>(*card));
        controller.SaveDataUserTroop();
    }
    // The scan runs on a worker thread; waiting for it keeps the run the same from one time to the next.
    if (PathService* graph = runtime.pathService()) graph->WaitForScan();
    for (int i = 0; i < kMaxLoadingFrames && !runtime.manager(); ++i) runtime.StepFrames(1);
    if (!runtime.manager()) {
        error = "the game scene did not load";
        return false;
    }
    runtime.StepFrames(1);  // the manager's start sets up the battle
    return true;
}

BattleOutcome BattleSim::RunBattle(GameRuntime& runtime, float maxSeconds, const std::function<void()>& afterFrame) {
    Manager& manager = *runtime.manager();
    GameController& controller = runtime.gameController();
    BattleOutcome outcome;
    outcome.level = controller.LevelPlay();
    float factor = 1;
    if (const DataLevel* record = manager.ChooseLevelRecord(factor)) {
        const auto& levels = controller.scriptableDataLevelCampaign->dataAllLevel.dataLevels;
        // The index is a pointer difference, which holds only while the chosen record is an
        // element of this same vector. Without a record, the index stays 0 and the kind stays
        // empty.
        outcome.record = static_cast<int>(record - levels.data());
        outcome.kind = KindOf(*record, factor, manager.barriers.size());
    }
    outcome.difficulty = manager.difficultDegree;
    outcome.playerStart = static_cast<int>(manager.legion1.troop.size());
    outcome.enemyStart = static_cast<int>(manager.legion2.troop.size());

    bool screenOpened = false;
    bool won = false;
    // Set before OnStart so that no end of battle is missed. It takes the place of the real end
    // screen: the loop sees the flag and stops.
    manager.screens.endScreen = [&](bool isWin) {
        screenOpened = true;
        won = isWin;
    };
    const double fightPressed = Time::timeAsDouble();
    double endedAt = -1;
    manager.OnStart();
    while (!screenOpened && Time::timeAsDouble() - fightPressed < maxSeconds) {
        runtime.StepFrames(1);
        ++outcome.frames;
        if (afterFrame) afterFrame();
        // Keeps the first frame on which the battle was over. The end screen may open later, and
        // that delay must not count as fighting time.
        if (manager.isEndGame && endedAt < 0) endedAt = Time::timeAsDouble();
    }
    // The hook refers to local variables of this function, so it must be gone before they are.
    manager.screens.endScreen = nullptr;

    // Counts from the level's own start time when the manager has set one, otherwise from the
    // press of fight. With a start at 12 s and an end at 40 s, battleSeconds is 28.
    const double started = manager.timeStartLevel > 0 ? manager.timeStartLevel : fightPressed;
    outcome.result = screenOpened ? (won ? "win" : "lose") : "timeout";
    outcome.battleSeconds = (endedAt >= 0 ? endedAt : Time::timeAsDouble()) - started;
    outcome.playerLeft = static_cast<int>(manager.legion1.troop.size());
    outcome.enemyLeft = static_cast<int>(manager.legion2.troop.size());
    outcome.levelAfter = controller.LevelPlay();
    return outcome;
}

}  // namespace sf
