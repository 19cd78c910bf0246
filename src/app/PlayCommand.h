#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

namespace CLI {
class App;
}

namespace sf {

// `squadforge` (or `squadforge play`): the game in a portrait window, in real time, until the window
// closes or Escape is pressed.
class PlayCommand {
public:
    struct Options {
        std::filesystem::path saveDir;
        std::filesystem::path assetRoot;
        std::optional<std::uint64_t> seed;
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status 0 when the window was closed, 1 without a display or on content, save or font
    // problems (printed to `err`).
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace sf
