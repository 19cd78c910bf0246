#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptTargets.h"
#include "platform/core/Json.h"

namespace sf {

// One step of a play script (docs/SCRIPTING.md).
struct ScriptStep {
    enum class Op { Tap, Hold, Drag, Wait, WaitFor, Key, Shot, Dump };

    Op op = Op::Wait;
    ScriptTarget target;  // tap, hold; drag: where it starts
    ScriptTarget to;      // drag: where it ends
    float seconds = 0;    // hold, drag, wait, waitFor
    float holdSeconds = 0;  // drag: kept still at `from` this long before it moves
    bool ifShown = false;   // tap: skipped, not failed, when the target is not on screen
    std::string name;     // waitFor: the object (or scene) awaited; key: the key
    bool waitForScene = false;  // waitFor names a scene, not an object
    std::filesystem::path out;  // shot, dump
    int width = 0, height = 0;  // shot; 0: the screen's size
};

// Reads a play script: a JSON array of steps. Every problem is found before anything runs.
class PlayScript {
public:
    // Nothing, and "step N: problem" (N from 0) in `error`, when the script is malformed: not an
    // array, an unknown op or field, a missing or mistyped field, a shot or dump into a folder that
    // does not exist.
    static std::optional<std::vector<ScriptStep>> Parse(const Json& script, std::string& error);
    // The same from a file; the error names the file.
    static std::optional<std::vector<ScriptStep>> Load(const std::filesystem::path& file, std::string& error);

    // The op's name as scripts write it.
    static const char* OpName(ScriptStep::Op op);
};

}  // namespace sf
