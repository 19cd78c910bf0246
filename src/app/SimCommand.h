#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/ServiceOptions.h"

namespace CLI {
class App;
}

namespace sf {

class GameRuntime;
struct BattleOutcome;
struct DisposeSolider;

// What the field and the engine hold between battles; after every clean-up it must be what it was
// after the first one, or something leaks from battle to battle.
struct FieldCounts {
    std::size_t spawned = 0;    // pooled objects out of the pool (not carried by a parked one)
    std::size_t parked = 0;     // pooled objects waiting in it (grows to the busiest battle, then holds)
    int tweens = 0;             // tweens running
    std::size_t routines = 0;   // coroutines running
    std::size_t delayed = 0;    // delayed and repeating calls pending
    std::size_t bodies = 0;     // rigid bodies of pooled objects in the physics registry
    std::size_t colliders = 0;  // colliders of pooled objects in it
    std::size_t agents = 0;     // crowd agents
    int paths = 0;              // path search answers still claimed
    std::size_t objects = 0;    // objects of every scene

    // Everything but `parked` and `objects`, which may grow while the pool fills.
    bool Balanced(const FieldCounts& other) const;
    std::string ToString() const;

    static FieldCounts Now(GameRuntime& runtime);
};

// Resident memory of this process in bytes; 0 where it cannot be read.
std::size_t ResidentBytes();

// `squadforge sim`: boots the game headless on a save and runs one whole battle of the current (or
// given) level; with --frames it only steps that many frames. --watch shows it in a window at real
// time; --input plays an input script either way.
class SimCommand {
public:
    struct Options {
        std::filesystem::path saveDir;
        std::filesystem::path assetRoot;
        std::optional<std::uint64_t> seed;
        std::optional<int> frames;        // given: step this many frames, no battle
        std::optional<int> battles;       // given: this many battles back to back (a soak)
        std::optional<int> level;         // stored as the campaign level before the battle
        std::optional<std::string> army;  // replaces the arrangement: "bag_kind_level_cell_lock,..."
        float maxSeconds = 600;           // game time limit of the battle
        int threads = 1;                  // crowd avoidance workers (0: one per core)
        bool json = false;
        bool stateHash = false;  // print a hash of every unit's place, turn and health over all frames
        bool watch = false;                          // in a window at real time
        std::optional<std::filesystem::path> input;  // an input script (JSON) played from the start
        ServiceOptions services;                     // --ads, --offline
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status: 0 when the run finished, 1 on content or save problems (and, with --watch, without
    // a display), 2 on a bad army or input script; the reason goes to `err`.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);

    // The --army option checked against the design data: true with `army` set (or left empty when no
    // option was given); false with the reason.
    // After a battle that RunBattle ended: lets the end screen stand, clears the field as its next
    // button does and counts what is left, then sets up the next level (after a loss too, so every
    // battle is a new level).
    static FieldCounts NextBattle(GameRuntime& runtime, int levelBefore);
    // `battles` battles back to back on the loaded game; `each` sees every outcome and the counts
    // after its clean-up.
    static void RunBattles(GameRuntime& runtime, int battles, float maxSeconds,
                           const std::function<void(int battle, const BattleOutcome&, const FieldCounts&)>& each);

    // The --battles run: prints resident memory at battle 10 and at the end, and whether every
    // clean-up left the counts of the first; 1 when one did not.
    static int Soak(GameRuntime& runtime, int battles, float maxSeconds, std::ostream& out);

    static bool ParseArmyOption(const std::filesystem::path& assetRoot,
                                const std::optional<std::string>& text,
                                std::optional<std::vector<std::shared_ptr<DisposeSolider>>>& army,
                                std::string& why);
};

}  // namespace sf
