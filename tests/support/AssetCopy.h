#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/Json.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf::testing {

// One edit of an assets folder: the fault a broken-content case puts in.
using AssetEdit = std::function<void(const std::filesystem::path& root)>;

inline AssetEdit EditJson(const char* file, std::function<void(Json&)> edit) {
    return [file, edit](const std::filesystem::path& root) {
        std::optional<Json> json = ReadJsonFile(root / file);
        if (!json) throw std::runtime_error(std::string("cannot read ") + file);
        edit(*json);
        std::ofstream(root / file, std::ios::trunc) << json->dump(2);
    };
}

inline AssetEdit WriteText(const char* file, std::string text) {
    return [file, text](const std::filesystem::path& root) {
        std::ofstream(root / file, std::ios::trunc) << text;
    };
}

inline AssetEdit RemoveFile(const char* file) {
    return [file](const std::filesystem::path& root) { std::filesystem::remove(root / file); };
}

// The file cut off after `bytes`, as a copy interrupted part-way leaves it.
inline AssetEdit Truncate(std::string file, std::size_t bytes) {
    return [file, bytes](const std::filesystem::path& root) {
        const std::string whole = ReadWholeFile(root / file);
        std::ofstream(root / file, std::ios::trunc | std::ios::binary) << whole.substr(0, bytes);
    };
}

// A copy of the shipped assets in a scratch folder, for a test to break.
class AssetCopy {
public:
    AssetCopy() {
        std::filesystem::copy(SQUADFORGE_ASSET_DIR, dir_.path(), std::filesystem::copy_options::recursive);
    }
    explicit AssetCopy(const AssetEdit& edit) : AssetCopy() { edit(dir_.path()); }

    const std::filesystem::path& path() const { return dir_.path(); }

private:
    ScratchDir dir_;
};

}  // namespace sf::testing
