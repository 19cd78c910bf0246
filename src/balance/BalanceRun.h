#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "balance/PlayerPolicy.h"

namespace sf {

// One campaign level as a simulated player met it.
struct BalanceRow {
    std::string player;
    int level = 0;
    std::string kind;     // of the first seed's battle
    int battles = 0;      // seeds fought from the army the player brought
    int wins = 0;
    int timeouts = 0;     // battles that did not end: stalls
    double meanSeconds = 0;
    double strength = 0;  // the grid's worth (SimulatedPlayer::Strength)
    int cards = 0;        // cards owned, grid and barrack
    int goldBefore = 0;   // on arrival, before the shopping
    int goldAfter = 0;    // left when the first battle began
    int tries = 0;        // battles of the campaign until the level was won (0: never)
    std::string army;     // the grid the battles began with, "bag_kind_level_cell_lock" joined by spaces

    double WinRate() const { return battles > 0 ? static_cast<double>(wins) / battles : 0; }
};

// The campaign played by simulated players: every level fought over several seeds by worker
// processes from the army the player owns there, the campaign itself going on from the first seed's
// outcome (a loss is paid, the player shops again and fights the level again).
class BalanceRun {
public:
    struct Options {
        std::filesystem::path binary;     // the squadforge that runs the workers' battles
        std::filesystem::path assetRoot;
        std::filesystem::path workDir;    // players' saves and the workers' scratch saves
        int firstLevel = 1;               // levels before it are played with one seed and not listed
        int lastLevel = 120;
        int seeds = 20;
        int jobs = 1;                     // battles at once
        std::vector<PlayerPolicy> players;
        std::uint64_t seed = 1;
        float maxSeconds = 300;           // game seconds before a battle counts as a stall
        int maxTries = 20;                // losses of one level before the player gives up
    };

    // Plays; a line per level on `progress`. False and the reason when a player or a worker fails.
    static bool Play(const Options& options, std::vector<BalanceRow>& rows, std::ostream& progress,
                     std::string& error);

    static std::string Csv(const std::vector<BalanceRow>& rows);
    // Per band of ten levels and player: the lowest, median and highest win rate, in per cent.
    static std::string Summary(const std::vector<BalanceRow>& rows);
    // The seed of one battle: the run's seed, the level, the seed's index and the try.
    static std::uint64_t BattleSeed(std::uint64_t runSeed, int level, int index, int attempt);
};

}  // namespace sf
