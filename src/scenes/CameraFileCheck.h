#pragma once

#include <filesystem>
#include <vector>

#include "state/data/DataError.h"

namespace sf {

// Checks the battle camera's data/Camera.json with the camera manager's own reader, so start-up
// and `squadforge validate` refuse what the camera could not use, field by field.
class CameraFileCheck {
public:
    // True when the file reads whole; otherwise every problem goes to `errors`.
    static bool Run(const std::filesystem::path& assetRoot, std::vector<DataError>& errors);
};

}  // namespace sf
