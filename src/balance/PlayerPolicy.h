#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sf {

// How a simulated player spends its gold and tends its army between two battles. Three players show
// the spread a campaign must allow for:
//   sensible  rolls while the price leaves its reserve (a fifth of the gold it had after the battle),
//             buying the dearest offer that fits; merges whenever it can; the strongest cards stand
//             on the front three rows of the grid, strongest first, the rest wait in the barrack
//   careful   the same with no reserve (rolls every time it can), and fills the whole grid
//   lazy      rolls the plain roll only while it has twice the price, never merges and leaves every
//             card where the roll put it
// Every player calls each free reinforcement as soon as the battle offers it.
struct PlayerPolicy {
    enum class Kind { Sensible, Careful, Lazy };

    Kind kind = Kind::Sensible;

    static std::optional<PlayerPolicy> Named(std::string_view name);
    std::string Name() const;

    // Gold kept back when rolling, out of what the player had when it began to roll.
    int Reserve(int goldAtStart) const;
    // Whether the player pays `price` with `gold` in hand (and `reserve` to keep).
    bool MayPay(int gold, int price, int reserve) const;
    bool Merges() const { return kind != Kind::Lazy; }
    // Buys carousel offers of higher levels, not only the plain roll.
    bool BuysOffers() const { return kind != Kind::Lazy; }
    // Rearranges the grid (strongest on it, front first) instead of leaving cards where they landed.
    bool Arranges() const { return kind != Kind::Lazy; }
    // Cells the player fields squads on, at most (of the usable ones, front first).
    int GridCells() const { return kind == Kind::Sensible ? kSensibleRows * 7 : 49; }

    static constexpr int kSensibleRows = 3;
};

}  // namespace sf
