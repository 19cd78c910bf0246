/*
 * Builds the report line; the separator goes in just before a part that follows earlier text.
 */
#include "state/data/DataError.h"

namespace sf {

std::string DataError::ToString() const {
    std::string line = file;
    for (const std::string* part : {&record, &field, &problem}) {
        if (part->empty()) continue;
        if (!line.empty()) line += ": ";
        line += *part;
    }
    return line;
}

}  // namespace sf
