/*
 * Gives game code static access to the running engine's clock. Every call looks the clock up
 * through Engine::Current(), so nothing is cached between runs. Getters narrow the stored doubles
 * to float, and setters check their input before writing.
 */
#include "platform/engine/Time.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {
const TimeState& Clock() {
    return Engine::Current().clock();
}
TimeState& MutableClock() {
    return Engine::Current().clock();
}
}  // namespace

// Near 100000 seconds neighbouring floats are about 0.008 apart, so small differences over a long
// session need timeAsDouble.
float Time::time() {
    return static_cast<float>(timeAsDouble());
}

double Time::timeAsDouble() {
    const TimeState& c = Clock();
    return c.inFixedStep ? c.fixedTime : c.time;
}

float Time::deltaTime() {
    const TimeState& c = Clock();
    return static_cast<float>(c.inFixedStep ? c.fixedDeltaTime : c.deltaTime);
}

float Time::unscaledTime() {
    return static_cast<float>(Clock().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Clock().unscaledDeltaTime);
}
float Time::fixedTime() {
    return static_cast<float>(Clock().fixedTime);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(Clock().fixedDeltaTime);
}

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too; infinity
    // is left to isfinite.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Time: the fixed step must be a positive number of seconds; keeping the old one");
        return;
    }
    MutableClock().fixedDeltaTime = seconds;
}

float Time::timeScale() {
    return static_cast<float>(Clock().timeScale);
}

void Time::SetTimeScale(float scale) {
    // Zero is allowed here. NaN and infinity also end up as 0, so a bad scale pauses the game
    // instead of keeping the old value.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Warning("Time: a time scale must be finite and not negative; using 0");
        scale = 0;
    }
    MutableClock().timeScale = scale;
}

float Time::maximumDeltaTime() {
    return static_cast<float>(Clock().maximumDeltaTime);
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Time: the maximum frame time must be a positive number of seconds; keeping the old one");
        return;
    }
    MutableClock().maximumDeltaTime = seconds;
}

int Time::frameCount() {
    return Clock().frameCount;
}

}  // namespace sf
