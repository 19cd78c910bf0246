#pragma once

#include <memory>
#include <vector>

#include "state/data/ScriptableDataLevel.h"

namespace sf {

// The player's arrangement. Cards are shared: squads point at them and removal goes by identity.
struct DataDisposeTroop {
    std::vector<std::shared_ptr<DisposeSolider>> disposeSoliders;
};

}  // namespace sf
