#pragma once

#include "platform/core/Json.h"
#include "platform/storage/PrefType.h"

#include <string>

namespace sf {

// One saved key as listed for inspection (the `prefs dump` command).
struct SavedEntry {
    std::string key;
    PrefType type = PrefType::Int;
    bool isProtected = false;  // kept in the protected store
    bool readable = true;      // false when a sealed value does not open or an array is damaged
    Json value;                // the decoded value (a number, a string or an array); null when not readable
};

}  // namespace sf
