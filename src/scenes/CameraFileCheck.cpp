#include "scenes/CameraFileCheck.h"

#include "units/CameraManager.h"

namespace sf {

bool CameraFileCheck::Run(const std::filesystem::path& assetRoot, std::vector<DataError>& errors) {
    // A manager on no object: it only reads, and the reading is all that is wanted of it.
    CameraManager reader;
    return reader.LoadSettings(assetRoot, errors);
}

}  // namespace sf
