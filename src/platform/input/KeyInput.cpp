/*
 * Keeps one process-wide list of key presses, each stamped with the engine and the frame in which
 * it counts as down. Press adds an entry for the coming frame and drops stale ones, while
 * GetKeyDown only looks for an entry that matches the current engine, frame and name, so a key
 * needs no release.
 */
#include "platform/input/KeyInput.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

struct PressedKey {
    std::string name;
    const Engine* engine = nullptr;  // a key of an engine that went is not seen by the next
    int frame = 0;
};

std::vector<PressedKey>& Pressed() {
    static std::vector<PressedKey> keys;
    return keys;
}

}  // namespace

const std::vector<std::string>& KeyInput::KnownKeys() {
    static const std::vector<std::string> keys = {"Escape"};
    return keys;
}

bool KeyInput::IsKnown(std::string_view name) {
    const auto& keys = KnownKeys();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

void KeyInput::Press(std::string_view name) {
    if (!IsKnown(name)) {
        Log::Error("KeyInput: no key \"" + std::string(name) + "\"");
        return;
    }
    const Engine& engine = Engine::Current();
    // Pressed while frameCount is 7, a key is stamped 8 and reads as down only while the count is
    // 8.
    const int next = engine.clock().frameCount + 1;
    auto& keys = Pressed();
    // Only keys still to come or down now are worth keeping.
    std::erase_if(keys, [&](const PressedKey& k) { return k.engine != &engine || k.frame < next - 1; });
    keys.push_back({std::string(name), &engine, next});
}

bool KeyInput::GetKeyDown(std::string_view name) {
    if (!Engine::Exists()) return false;
    const Engine& engine = Engine::Current();
    const int frame = engine.clock().frameCount;
    return std::any_of(Pressed().begin(), Pressed().end(), [&](const PressedKey& k) {
        return k.engine == &engine && k.frame == frame && k.name == name;
    });
}

}  // namespace sf
