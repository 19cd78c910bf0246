#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "state/data/DataError.h"
#include "state/data/DesignData.h"

namespace sf {

// Reads the design data files under `assetRoot/data/`. Returns nothing when any file is missing or
// malformed; every problem found is appended to `errors`. Content rules are left to the validator.
class DesignDataLoader {
public:
    static std::optional<DesignData> Load(const std::filesystem::path& assetRoot,
                                          std::vector<DataError>& errors);

    // File names relative to the assets root.
    static constexpr const char* kSoldiersFile = "data/Soldiers.json";
    static constexpr const char* kSoldierTemplatesFile = "data/SoldierTemplates.json";
    static constexpr const char* kCampaignFile = "data/DataAllLevel.json";
    static constexpr const char* kEconomyFile = "data/Economy.json";
};

}  // namespace sf
