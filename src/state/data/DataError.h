#pragma once

#include <string>

namespace sf {

// One content problem, named so a designer can find it.
// Record names: soldier kinds and text rows count from 0 like kind indexes ("kind 3 \"Archer\"", "row 4"),
// soldier levels and campaign levels from 1 like the game shows them ("kind 2 level 5", "level 17"),
// roll offers by carousel id ("offer 2"), list entries by index ("entry 0").
struct DataError {
    std::string file;    // path relative to the assets root, e.g. "data/Soldiers.json"
    std::string record;  // empty for a whole-file problem
    std::string field;   // the data file's key name; may be empty
    std::string problem;

    // "FILE: RECORD: FIELD: problem", leaving out empty parts.
    std::string ToString() const;
};

}  // namespace sf
