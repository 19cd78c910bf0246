#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace sf {

class GameObject;
class TweenManager;

// How a looping tween starts its next round: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

// A handle to one tween of the TweenManager. Cheap to copy; once the tween has finished or was
// killed (or its engine is gone) every call on the handle does nothing and IsActive() is false, so
// a handle may be kept around safely. The setters return the handle for chaining:
//
//     TweenManager::Instance().Scale(popup, Vector3::one(), 0.2f).SetEase(Ease::OutBack).OnComplete(f);
//
// Settings take effect from the next frame's step; ease, delay and loops are meant to be set right
// after the tween is made.
class Tween {
public:
    Tween() = default;

    // Still waiting or running.
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts; start values are read when the delay has passed.
    Tween& SetDelay(float seconds);
    // Rounds to play: 1 by default, -1 forever. A yoyo round goes there or back, so 2 yoyo rounds
    // return to the start.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Run on unscaled time (keeps playing while the game is paused).
    Tween& SetUpdate(bool ignoreTimeScale);
    // Called once, after the last round has applied the final value (or by Kill(true)).
    Tween& OnComplete(std::function<void()> callback);
    // What KillTweensOf finds it by. Transform tweens use their transform.
    Tween& SetTarget(const void* target);
    // Ties the tween's life to an object: destroying the object kills it, and so does recycling it
    // into the pool when it was a pool copy at the time of the call. Transform tweens are linked to
    // their object already; link value tweens whose setter reaches into an object.
    Tween& SetLink(GameObject& object);

    // Stops the tween. With complete the final value is applied and OnComplete runs first.
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenManager;
    Tween(std::uint32_t serial, std::uint32_t slot, std::uint32_t generation)
        : serial_(serial), slot_(slot), generation_(generation) {}

    std::uint32_t serial_ = 0;  // which manager (engine) made it; 0: none
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace sf
