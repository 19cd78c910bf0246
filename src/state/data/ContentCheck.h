#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "state/data/DataError.h"
#include "state/data/DesignData.h"

namespace sf {

struct ContentReport {
    std::vector<DataError> errors;  // empty when the content is sound
    std::string summary;            // one line, e.g. "content ok: 14 soldier kinds, ..."; empty on errors
    std::optional<DesignData> designData;  // the checked records, so the game need not read them again
};

// Loads and validates every design file and tuning text under an assets root.
class ContentCheck {
public:
    static ContentReport Run(const std::filesystem::path& assetRoot);

    static constexpr const char* kAdsConfigFile = "text/jsonData.json";
};

}  // namespace sf
