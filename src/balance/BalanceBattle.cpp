/*
 * Plays one battle from the fight button to the end screen and sums it up as a result that can
 * travel as JSON. Fight steps the game frame by frame, pressing for reinforcements between frames,
 * until the end screen callback fires or the time limit passes. The runtime must already have its
 * level and army in place.
 */
#include "balance/BalanceBattle.h"

#include "battle/Manager.h"
#include "platform/engine/Time.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

// The order settles mixed levels: a tower outranks watch towers, and those outrank a barrier. The
// barrier number counts from 1, so 0 or a number above the barrier count is plain.
std::string KindOf(const DataLevel& record, float factor, size_t barrierCount) {
    if (factor * record.hpTower > 0) return "tower";
    if (factor * record.hpWatchTower > 0) return "watchTowers";
    if (record.barrier >= 1 && static_cast<size_t>(record.barrier) <= barrierCount) return "barrier";
    return "plain";
}

void PressFight(Manager& manager) {
    if (UIManager* shell = UIManager::instance) {
        shell->OnFight();  // also starts the reinforcement routines
    } else {
        manager.OnStart();
    }
}

}  // namespace

Json BattleResult::ToJson() const {
    return Json{{"result", result},         {"kind", kind},           {"seconds", seconds},
                {"enemyStart", enemyStart}, {"enemyLeft", enemyLeft}, {"levelAfter", levelAfter},
                {"reinforcements", reinforcements}};
}

std::optional<BattleResult> BattleResult::FromJson(const std::string& text) {
    // Parsing with exceptions off turns bad text into a value that is not an object, which the
    // next test rejects. Only the result is required; other fields fall back to defaults.
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("result") || !j["result"].is_string()) return std::nullopt;
    BattleResult r;
    r.result = j["result"].get<std::string>();
    r.kind = j.value("kind", std::string());
    r.seconds = j.value("seconds", 0.0);
    r.enemyStart = j.value("enemyStart", 0);
    r.enemyLeft = j.value("enemyLeft", 0);
    r.levelAfter = j.value("levelAfter", 0);
    r.reinforcements = j.value("reinforcements", 0);
    return r;
}

BattleResult BalanceBattle::Fight(GameRuntime& runtime, float maxSeconds) {
    Manager& manager = *runtime.manager();
    GameController& controller = runtime.gameController();
    BattleResult outcome;
    float factor = 1;
    if (const DataLevel* record = manager.ChooseLevelRecord(factor))
        outcome.kind = KindOf(*record, factor, manager.barriers.size());

    bool screenOpened = false;
    bool won = false;
    // The callback refers to locals of this function, so it is cleared after the loop, before they
    // go out of scope.
    manager.screens.endScreen = [&](bool isWin) {
        screenOpened = true;
        won = isWin;
    };
    const double fightPressed = Time::timeAsDouble();
    double endedAt = -1;
    PressFight(manager);
    while (!screenOpened && Time::timeAsDouble() - fightPressed < maxSeconds) {
        if (manager.isFighting && !manager.isEndGame && manager.countSoldierSpawn > 0 && UIManager::instance) {
            // A press counts only if the stock went down, so a refused one adds nothing.
            const int before = manager.countSoldierSpawn;
            UIManager::instance->OnSpawnSoliderPressed();
            if (manager.countSoldierSpawn < before) ++outcome.reinforcements;
        }
        runtime.StepFrames(1);
        // Keeps the first moment the battle is seen as over. The wait for the end screen is then
        // left out: started at 12, over at 47.5 and screen at 50 gives 35.5 seconds.
        if (manager.isEndGame && endedAt < 0) endedAt = Time::timeAsDouble();
    }
    manager.screens.endScreen = nullptr;

    const double started = manager.timeStartLevel > 0 ? manager.timeStartLevel : fightPressed;
    outcome.result = screenOpened ? (won ? "win" : "lose") : "timeout";
    outcome.seconds = (endedAt >= 0 ? endedAt : Time::timeAsDouble()) - started;
    outcome.enemyStart = manager.maxAmountEnemySoldier;
    outcome.enemyLeft = manager.AmountEnemySolider();
    outcome.levelAfter = controller.LevelPlay();
    return outcome;
}

}  // namespace sf
