#pragma once

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sf {

class GameRuntime;
struct DesignData;
struct DisposeSolider;

// What one headless battle came to.
struct BattleOutcome {
    int level = 0;                        // campaign level fought
    int record = 0;                       // 0-based index of the level record used
    float difficulty = 1;                 // difficulty factor of the enemy army
    std::string kind;                     // "plain", "barrier", "watchTowers" or "tower"
    std::string result;                   // "win", "lose" or "timeout"
    double battleSeconds = 0;             // game time from the battle start to its end (or to the time limit)
    int frames = 0;                       // frames stepped from pressing fight
    int playerStart = 0, playerLeft = 0;  // soldiers on the field at the start and at the end
    int enemyStart = 0, enemyLeft = 0;
    int levelAfter = 0;  // campaign level afterwards
};

// Runs the real game headless: start-up, the loading scene's hand-over, the fight button, and fixed
// frames of 1/60 s until the end screen would open.
class BattleSim {
public:
    static constexpr float kFrame = 1.f / 60;

    // Parses "bag_kind_level_cell_lock" cards joined by commas and checks them against the design
    // data (kind, level and cell must exist; bag ids and cells unique). Nothing and a reason on error.
    static std::optional<std::vector<std::shared_ptr<DisposeSolider>>> ParseArmy(const std::string& text,
                                                                                 const DesignData& data,
                                                                                 std::string& error);

    // Runs the start-up frame, then applies the level and the arrangement when given (saved at
    // once), then steps until the game scene has taken over and set up its battle. False with a
    // reason when the game scene does not come.
    static bool LoadGame(GameRuntime& runtime, std::optional<int> level,
                         const std::optional<std::vector<std::shared_ptr<DisposeSolider>>>& army,
                         std::string& error);

    // Presses fight and steps until the end screen would open or maxSeconds of game time passed;
    // afterFrame (when set) runs after every battle frame.
    static BattleOutcome RunBattle(GameRuntime& runtime, float maxSeconds,
                                   const std::function<void()>& afterFrame = {});
};

}  // namespace sf
