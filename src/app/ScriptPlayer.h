#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "platform/core/Json.h"
#include "platform/input/InputInjector.h"

namespace sf {

class GameRuntime;

// Plays a checked script into a running game: touches go in through Input as a finger would, time
// passes by the runtime's frames (fixed 1/60 s headless, real frames in a window). Script seconds
// are game seconds; while the game is paused (time scale 0) they count real frame time, so a pause
// cannot hold a script still forever.
class ScriptPlayer {
public:
    // Exit statuses of Play.
    static constexpr int kDone = 0;
    static constexpr int kCannotWrite = 1;  // a picture or dump could not be written, or the run was stopped
    static constexpr int kStepFailed = 3;   // nothing to touch there, or what was awaited did not come
    // The finger scripts touch with (the real mouse is Input::kMouseFingerId).
    static constexpr int kFinger = 0;

    // Takes a picture of the moment at width x height into a PNG; false with the reason.
    using Shooter = std::function<bool(int width, int height, const std::filesystem::path& out, std::string& error)>;

    // How the player reaches the game. Only stepFrame is required.
    struct Hooks {
        std::function<void()> stepFrame;  // runs one frame
        Shooter shot;                     // none: shot steps fail
        std::function<Json()> dump;       // the state a dump step writes; none: an empty object
    };

    // Plays into the runtime: its frames, the off-screen shooter given, Dump of the runtime.
    ScriptPlayer(GameRuntime& runtime, Shooter shooter);
    // Needs a live engine for its whole life (it feeds Input).
    explicit ScriptPlayer(Hooks hooks);

    // Runs every step in order; one line on `err` when a step fails.
    int Play(const std::vector<ScriptStep>& steps, std::ostream& err);
    // Asked after every frame; true stops the run (the window was closed).
    std::function<bool()> stopped;

    // The state a test or designer checks: prefs, visible names, label texts, scene, time scale,
    // and during a battle the soldier counters.
    static Json Dump(GameRuntime& runtime);
    // Writes a dump as JSON; false with the reason.
    static bool WriteDump(const Json& dump, const std::filesystem::path& out, std::string& error);

private:
    // "" when done, else why the step failed (status in `status`).
    std::string Run(const ScriptStep& step, int& status);
    std::string Touch(const ScriptStep& step);
    std::string WaitFor(const ScriptStep& step);
    // One frame; returns the script time it took.
    double Frame();
    // Frames until `seconds` of script time have passed (at least one frame when seconds > 0).
    void Wait(double seconds);

    Hooks hooks_;
    InputInjector injector_;
    bool halted_ = false;
};

}  // namespace sf
