#pragma once

#include <filesystem>
#include <string>

namespace sf {

// Where the assets and the save live when the command line does not say.
struct AppPaths {
    // The source tree's assets/, or SQUADFORGE_ASSETS from the environment when set.
    static std::filesystem::path DefaultAssetRoot();
};

}  // namespace sf
