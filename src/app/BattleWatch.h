#pragma once

#include <ostream>
#include <string>

#include "platform/window/WindowEvents.h"

namespace sf {

class GameRuntime;
class GameView;
class WindowSession;

// The speed keys of a watched battle: Space pauses and resumes, 2 switches double speed on and off.
struct SpeedKeys {
    float resumeScale = 1;  // the time scale a pause returns to

    // The time scale after `key` at the `current` one; other keys leave it.
    float Apply(WindowKey key, float current);
};

// `sim --watch`: runs the runtime's frames in the window at real time (loading screen, battle, the
// camera's drag and pinch through the real pointer), with the speed keys. Closing the window ends
// the showing; the battle then runs on headless to its result, so the outcome is still printed.
class BattleWatch {
public:
    static constexpr double kResultSeconds = 3;

    BattleWatch(WindowSession& window, GameView& view, GameRuntime& runtime, std::ostream& err);
    ~BattleWatch();
    BattleWatch(const BattleWatch&) = delete;
    BattleWatch& operator=(const BattleWatch&) = delete;

    // Shows "win", "lose" or "timeout" over the field for kResultSeconds of real time.
    void ShowResult(const std::string& result);
    // The last result shown: the banner's words and the frames drawn with it (0 once the window
    // has gone).
    struct ShownResult {
        std::string text;
        int frames = 0;
    };
    const ShownResult& lastResult() const { return shown_; }
    // The banner's words for a result.
    static std::string ResultText(const std::string& result);

private:
    void Frame();

    WindowSession& window_;
    GameView& view_;
    GameRuntime& runtime_;
    std::ostream& err_;
    SpeedKeys keys_;
    bool closed_ = false;
    ShownResult shown_;
};

}  // namespace sf
