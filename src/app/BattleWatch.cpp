/*
 * Drives a battle's frames through a window by installing itself as the runtime's frame driver,
 * while keys change the global time scale. Until the window asks to quit, it runs the engine's
 * frames; after that the engine is stepped directly. The constructor hands out callbacks that
 * capture this and the destructor takes them back, so the window and the runtime must outlive the
 * object.
 */
#include "app/BattleWatch.h"

#include "app/WindowSession.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"

namespace sf {

float SpeedKeys::Apply(WindowKey key, float current) {
    if (key == WindowKey::Space) {
        if (current != 0) {
            // At double speed the pause stores 2, so the next Space returns to 2, not 1.
            resumeScale = current;
            return 0;
        }
        return resumeScale;
    }
    // Not while paused: the pause would be lost without a trace on the screen.
    if (key == WindowKey::Digit2 && current != 0) return current == 2 ? 1 : 2;
    return current;
}

BattleWatch::BattleWatch(WindowSession& window, GameView& view, GameRuntime& runtime, std::ostream& err)
    : window_(window), view_(view), runtime_(runtime), err_(err) {
    window_.Attach(view_);
    window_.onKey = [this](WindowKey key) { Time::SetTimeScale(keys_.Apply(key, Time::timeScale())); };
    runtime_.SetFrameDriver([this] { Frame(); });
}

BattleWatch::~BattleWatch() {
    runtime_.SetFrameDriver(nullptr);
    window_.onKey = nullptr;
}

void BattleWatch::Frame() {
    if (!closed_ && window_.quitRequested()) {
        closed_ = true;
        err_ << "sim: the window was closed; the battle runs on without it\n";
        // A paused battle would never end.
        if (Time::timeScale() == 0) Time::SetTimeScale(keys_.resumeScale);
    }
    if (closed_) {
        runtime_.engine().Step(1.f / 60);
        return;
    }
    window_.Frame(runtime_.engine());
}

std::string BattleWatch::ResultText(const std::string& result) {
    if (result == "win") return "Victory";
    if (result == "lose") return "Defeat";
    return "Time is up";
}

void BattleWatch::ShowResult(const std::string& result) {
    shown_ = {ResultText(result), 0};
    view_.SetBanner(shown_.text);
    const int before = window_.framesDrawn();
    // Unscaled time runs on while the battle is paused and ignores double speed, so the banner
    // stays equally long at any time scale.
    const double until = Time::unscaledTime() + kResultSeconds;
    while (!window_.quitRequested() && Time::unscaledTime() < until) window_.Frame(runtime_.engine());
    shown_.frames = window_.framesDrawn() - before;
    view_.SetBanner("");
}

}  // namespace sf
