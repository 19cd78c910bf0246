#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

namespace CLI {
class App;
}

namespace sf {

// `squadforge sim`: boots the game headless on a save and steps fixed frames.
class SimCommand {
public:
    struct Options {
        std::filesystem::path saveDir;
        std::filesystem::path assetRoot;
        std::optional<std::uint64_t> seed;
        int frames = 1;
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status: 0 when the run finished, 1 on content or save problems (printed to `err`).
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace sf
