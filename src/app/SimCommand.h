#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "services/ServiceOptions.h"
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace sf {

struct DisposeSolider;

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
        std::optional<int> level;         // stored as the campaign level before the battle
        std::optional<std::string> army;  // replaces the arrangement: "bag_kind_level_cell_lock,..."
        float maxSeconds = 600;           // game time limit of the battle
        bool json = false;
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
    static bool ParseArmyOption(const std::filesystem::path& assetRoot,
                                const std::optional<std::string>& text,
                                std::optional<std::vector<std::shared_ptr<DisposeSolider>>>& army,
                                std::string& why);
};

}  // namespace sf
