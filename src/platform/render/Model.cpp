/*
 * Finds a part by scanning the names in order; the first match wins.
 */
#include "platform/render/Model.h"

namespace sf {

int Model::Find(const std::string& partName) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].name == partName) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace sf
