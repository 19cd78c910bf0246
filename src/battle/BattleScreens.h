#pragma once

#include <functional>

namespace sf {

// Where the interface plugs into the battle manager. The battle never reaches into a screen; it
// calls these, and the interface (built by the scene) sets them. Any may be empty (headless sims).
struct BattleScreens {
    std::function<void()> startTexts;                 // the scene started: fill the interface texts
    std::function<void(int amount)> userCounterChanged;   // the player's soldier count changed
    std::function<void(int amount)> enemyCounterChanged;  // the enemy's soldier count changed
    std::function<void(int level)> levelPrepared;         // a level is set up: show its caption
    std::function<void(int level)> fightBegan;            // the units start: tutorial panel, hints
    std::function<void()> battleEnded;                    // the battle is decided: stop in-battle routines
    std::function<void(bool isWin)> endScreen;            // 3.1 s later: open the win or lose screen
};

}  // namespace sf
