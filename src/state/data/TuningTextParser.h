#pragma once

#include <string_view>
#include <vector>

#include "state/data/BonusCounter.h"
#include "state/data/BonusDamage.h"
#include "state/data/DataError.h"
#include "state/data/DataMapGeneration.h"

namespace sf {

// Parsers of the three tuning texts. Each returns false with errors appended when the text is malformed;
// `out` is then left partly filled and must not be used.
class TuningTextParser {
public:
    // Array of {"Diff": number, "Bonus Damage": number}.
    static bool ParseBonusDamage(std::string_view text, BonusDamage& out, std::vector<DataError>& errors);
    // Array of {"ID": integer, "Counter": "T-C,T-C"}; row K is kind K.
    static bool ParseBonusCounter(std::string_view text, BonusCounter& out, std::vector<DataError>& errors);
    // Array whose first object holds the generation parameters; the rest is ignored.
    static bool ParseDataMapGeneration(std::string_view text, DataMapGeneration& out,
                                       std::vector<DataError>& errors);

    // File names relative to the assets root, as errors name them.
    static constexpr const char* kBonusDamageFile = "text/BonusDamageUser.json";
    static constexpr const char* kBonusCounterFile = "text/BonusCounter.json";
    static constexpr const char* kDataMapGenerationFile = "text/DataMapGeneration.json";
};

}  // namespace sf
