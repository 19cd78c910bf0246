#pragma once

#include <filesystem>
#include <string>

namespace sf {

// Where the assets and the save live when the command line does not say, and the version.
struct AppPaths {
    // SQUADFORGE_ASSETS from the environment when set; else the assets installed beside the running
    // binary (PREFIX/share/squadforge for PREFIX/bin/squadforge), whatever the working directory;
    // else the source tree's assets/, for a binary run from its build folder.
    static std::filesystem::path DefaultAssetRoot();
    // The installed assets' folder for a binary at `executable`, when it holds the game's settings;
    // empty otherwise.
    static std::filesystem::path InstalledAssetRoot(const std::filesystem::path& executable);
    // The running binary's own path (empty when the system does not tell).
    static std::filesystem::path Executable();
    // "0.1": the project's version at build time.
    static const char* Version();
};

}  // namespace sf
