#pragma once

#include <vector>

#include "state/data/BonusCounter.h"
#include "state/data/BonusDamage.h"
#include "state/data/DataError.h"
#include "state/data/DataMapGeneration.h"
#include "state/data/DesignData.h"

namespace sf {

// Checks every condition the game relies on; each violation is its own error. Empty means sound.
class DesignDataValidator {
public:
    static std::vector<DataError> Validate(const DesignData& data, const BonusDamage& bonusDamage,
                                           const BonusCounter& bonusCounter,
                                           const DataMapGeneration& dataMapGeneration);
};

}  // namespace sf
