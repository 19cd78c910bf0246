#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

#include "services/ServiceOptions.h"

namespace CLI {
class App;
}

namespace sf {

// `squadforge` (or `squadforge play`): the game in a portrait window, in real time, until the window
// closes or Escape is pressed. With --script it plays a script of touches, waits and pictures
// (docs/SCRIPTING.md) and ends after its last step; --headless does that without a window, on fixed
// 1/60 s frames as fast as the machine allows.
class PlayCommand {
public:
    struct Options {
        std::filesystem::path saveDir;
        std::filesystem::path assetRoot;
        std::optional<std::uint64_t> seed;
        bool headless = false;
        std::optional<std::filesystem::path> script;
        std::optional<std::filesystem::path> dump;  // written when the run ends
        ServiceOptions services;                    // --ads, --offline
    };

    // The screen a headless run lays out for, as the window opens.
    static constexpr int kHeadlessWidth = 540;
    static constexpr int kHeadlessHeight = 960;

    static void Register(CLI::App& app, Options& options);
    // Exit status 0 when the window was closed or the script ran to its end; 1 without a display,
    // on content, save or font problems, or when a picture or the dump cannot be written; 2 on a
    // malformed script or a dump into a missing folder; 3 when a step found nothing to touch or
    // what it waited for did not come. Problems go to `err`, one line each.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace sf
