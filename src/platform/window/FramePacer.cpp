/*
 * Sleeps out the rest of each frame and returns the frame's clamped length. The frame's start time
 * is the only state, and each EndFrame moves it on.
 */
#include "platform/window/FramePacer.h"

#include <algorithm>
#include <thread>

namespace sf {

FramePacer::FramePacer() : frameStart_(Clock::now()) {}

double FramePacer::RemainingSeconds(double elapsed, int targetFrameRate) {
    if (targetFrameRate <= 0) return 0;
    // At 60 frames a second, 10 ms of work leaves about 6.7 ms; 20 ms leaves 0.
    return std::max(0.0, 1.0 / targetFrameRate - elapsed);
}

double FramePacer::StepSeconds(double measured) {
    // A zero step would be refused by the clock; a tiny one keeps frames moving.
    return std::clamp(measured, 1e-4, kMaxFrameSeconds);
}

void FramePacer::Restart() {
    frameStart_ = Clock::now();
}

double FramePacer::EndFrame(int targetFrameRate) {
    const std::chrono::duration<double> worked = Clock::now() - frameStart_;
    const double rest = RemainingSeconds(worked.count(), targetFrameRate);
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    // Read again after the sleep, so oversleeping counts towards the step.
    const Clock::time_point now = Clock::now();
    const std::chrono::duration<double> frame = now - frameStart_;
    frameStart_ = now;
    return StepSeconds(frame.count());
}

}  // namespace sf
