#pragma once

#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace sf {

class GameRuntime;

// What one balance battle came to, as a worker reports it.
struct BattleResult {
    std::string result;  // "win", "lose" or "timeout"
    std::string kind;    // "plain", "barrier", "watchTowers" or "tower"
    double seconds = 0;  // game time of the battle
    int enemyStart = 0;  // enemy soldiers counted at the start (what the loss pay divides by)
    int enemyLeft = 0;
    int levelAfter = 0;  // the campaign level the battle left
    int reinforcements = 0;

    bool Won() const { return result == "win"; }
    Json ToJson() const;
    static std::optional<BattleResult> FromJson(const std::string& text);
};

// A worker's battle: the game loaded headless on its own save with the level and army applied (as
// `sim` does), fight pressed as the fight button does, and every free reinforcement called as soon
// as the battle offers one.
class BalanceBattle {
public:
    static BattleResult Fight(GameRuntime& runtime, float maxSeconds);
};

}  // namespace sf
