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

// `squadforge screenshot`: loads the game on a save like sim, off-screen, and writes one frame as
// PNG: the arrangement overview, or with --at the battle that many game seconds after fight.
class ScreenshotCommand {
public:
    struct Options {
        std::filesystem::path saveDir;
        std::filesystem::path assetRoot;
        std::filesystem::path out;
        std::optional<std::uint64_t> seed;
        std::optional<int> level;
        std::optional<std::string> army;
        std::optional<float> at;  // seconds of battle; none: the overview
        std::string size = "540x960";
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status 0 with the PNG's path printed; 2 on a bad size or army, 1 when the game does not
    // load, no off-screen context can be made or the file cannot be written.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);

    // "WxH" with both sides 16 ... 8192 pixels; false otherwise.
    static bool ParseSize(const std::string& text, int& width, int& height);
};

}  // namespace sf
