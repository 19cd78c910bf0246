#pragma once

namespace sf {

// The clock of one run, owned by the Engine and advanced only by Engine::Step. Kept in doubles so a
// long session does not lose frame-sized steps to rounding.
struct TimeState {
    double time = 0;               // scaled game time, seconds
    double unscaledTime = 0;       // real (frame) time, seconds
    double fixedTime = 0;          // game time of the last fixed step
    double deltaTime = 0;          // this frame's scaled duration
    double unscaledDeltaTime = 0;  // this frame's real duration
    double fixedDeltaTime = 0.02;  // duration of one fixed step
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3;  // most scaled time one frame feeds to the fixed steps
    double fixedAccumulator = 0;        // scaled time not yet consumed by fixed steps
    int frameCount = 0;                 // frames stepped so far (the current frame's number)
    bool inFixedStep = false;           // true while the fixed steps run
};

// Static view of the running Engine's clock, for game code.
class Time {
public:
    // Game time; inside FixedUpdate the time of the current fixed step.
    static float time();
    static double timeAsDouble();
    // Scaled frame duration; inside FixedUpdate the fixed step.
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    // Rejects (and logs) a step that is not positive: a zero step would never let a frame end.
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    // 0 pauses game time, 1.5 speeds it up. Negative scales are clamped to 0 with a log line.
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();
};

}  // namespace sf
