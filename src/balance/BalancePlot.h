#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "balance/BalanceRun.h"
#include "platform/render/Bitmap.h"

namespace sf {

// The balance picture: above, the win rate against the level (guides at 40 % and 95 %); below, the
// army strength on a log scale. One line per player (sensible blue, careful green, lazy orange);
// behind them tower levels stand in red, watch-tower levels in yellow, barrier levels in grey; a
// faint line every ten levels; the levels, the guides and the strength's ends are labelled, and a
// legend names the players and the level kinds.
class BalancePlot {
public:
    static Bitmap Draw(const std::vector<BalanceRow>& rows, int width = 1200, int height = 900);
    static bool Write(const std::vector<BalanceRow>& rows, const std::filesystem::path& file, std::string& error);
};

}  // namespace sf
