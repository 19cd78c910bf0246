#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "state/data/DataError.h"

namespace sf {

struct ContentReport {
    std::vector<DataError> errors;  // empty when the content is sound
    std::string summary;            // one line, e.g. "content ok: 14 soldier kinds, ..."; empty on errors
};

// Loads and validates every design file and tuning text under an assets root.
class ContentCheck {
public:
    static ContentReport Run(const std::filesystem::path& assetRoot);

    static constexpr const char* kAdsConfigFile = "text/jsonData.json";
};

}  // namespace sf
