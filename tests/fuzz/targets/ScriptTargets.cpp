// The play script (`play --script`) and the input script (`sim --input`).
#include <cmath>
#include <fstream>
#include <optional>

#include "app/PlayScript.h"
#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/core/Json.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace sf::fuzz {

namespace {

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A second of frames is enough to reach every kind of step the input leads with.
constexpr int kPlayedFrames = 60;

}  // namespace

// Read from a file as `play --script` does, with the folder checks of shots and dumps.
void FuzzPlayScript(std::span<const std::uint8_t> data) {
    static const std::filesystem::path folder = ScratchFolder("script");
    const std::filesystem::path file = folder / "script.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    std::string error;
    std::optional<std::vector<ScriptStep>> steps = PlayScript::Load(file, error);
    if (!steps) {
        Check(!error.empty(), "a play script refused without a reason");
        return;
    }
    for (const ScriptStep& step : *steps) {
        Check(std::isfinite(step.seconds) && step.seconds >= 0, "a step with a bad time accepted");
        Check(step.width >= 0 && step.height >= 0, "a shot of negative size accepted");
        PlayScript::OpName(step.op);
    }
}

// Parsed, then played into Input for a second of frames.
void FuzzInputScript(std::span<const std::uint8_t> data) {
    std::optional<Json> json = ParseJson(AsText(data));
    if (!json) return;
    std::string error;
    std::optional<std::vector<InputStep>> steps = InputScript::Parse(*json, error);
    if (!steps) {
        Check(!error.empty(), "an input script refused without a reason");
        return;
    }
    for (const InputStep& step : *steps) {
        Check(Finite(step.position) && std::isfinite(step.seconds) && step.seconds >= 0,
              "a step with a value that is not finite accepted");
    }
    Engine engine;
    InputScript script(std::move(*steps));
    for (int frame = 0; frame < kPlayedFrames && !script.done(); ++frame) {
        engine.Step(1.f / 60);
        for (int i = 0; i < Input::touchCount(); ++i) {
            Check(Finite(Input::GetTouch(i).position), "a touch off every screen");
        }
    }
}

}  // namespace sf::fuzz
