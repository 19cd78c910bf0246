#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace sf {

// `squadforge sim`: boots the game headless on a save and runs one whole battle of the current (or
// given) level; with --frames it only steps that many frames.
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
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status: 0 when the run finished, 1 on content or save problems, 2 on a bad army (printed
    // to `err`).
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace sf
