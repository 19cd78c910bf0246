#include "app/AppPaths.h"

#include <cstdlib>

#ifndef SQUADFORGE_VERSION
#define SQUADFORGE_VERSION "unknown"
#endif
// From the binary's folder to the installed assets; set by the build to match the install rules.
#ifndef SQUADFORGE_INSTALLED_ASSETS
#define SQUADFORGE_INSTALLED_ASSETS "../share/squadforge"
#endif

namespace sf {

std::filesystem::path AppPaths::DefaultAssetRoot() {
    if (const char* fromEnvironment = std::getenv("SQUADFORGE_ASSETS"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    if (std::filesystem::path installed = InstalledAssetRoot(Executable()); !installed.empty())
        return installed;
    return SQUADFORGE_ASSET_DIR;
}

std::filesystem::path AppPaths::InstalledAssetRoot(const std::filesystem::path& executable) {
    if (executable.empty()) return {};
    const std::filesystem::path root =
        (executable.parent_path() / SQUADFORGE_INSTALLED_ASSETS).lexically_normal();
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(root / "settings.json", ignored)) return {};
    return root;
}

std::filesystem::path AppPaths::Executable() {
    // Linux names the binary behind a link of the process; symbolic links to the binary resolve here.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

const char* AppPaths::Version() {
    return SQUADFORGE_VERSION;
}

}  // namespace sf
