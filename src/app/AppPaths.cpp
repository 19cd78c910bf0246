#include "app/AppPaths.h"

#include <cstdlib>

namespace sf {

std::filesystem::path AppPaths::DefaultAssetRoot() {
    if (const char* fromEnvironment = std::getenv("SQUADFORGE_ASSETS"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return SQUADFORGE_ASSET_DIR;
}

}  // namespace sf
