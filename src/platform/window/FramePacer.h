#pragma once

#include <chrono>

namespace sf {

// Holds the real loop to the engine's target frame rate by sleeping what is left of each frame, and
// measures the real frame time that the engine steps by.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames longer than this (a drag of the window, a debugger stop) step the game by this much only,
    // so a stall does not fast-forward the battle.
    static constexpr double kMaxFrameSeconds = 0.1;

    FramePacer();

    // Ends the frame: sleeps until 1 / targetFrameRate has passed since the last call (no wait for a
    // rate of 0 or less), then returns the real time since the last call, clamped to kMaxFrameSeconds.
    double EndFrame(int targetFrameRate);

    // Starts the next frame now, as after a stretch of frames that were not paced.
    void Restart();

    // How long to sleep after `elapsed` seconds of work in a frame at that rate.
    static double RemainingSeconds(double elapsed, int targetFrameRate);
    // A measured frame time as the engine should step it: clamped to (0, kMaxFrameSeconds].
    static double StepSeconds(double measured);

private:
    Clock::time_point frameStart_;
};

}  // namespace sf
