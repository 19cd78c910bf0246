#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace sf {

class GameObject;
class Transform;

// Runs every tween of one engine, once a frame in the Tweens phase (after LateUpdate). Made on
// first use and owned by the engine's persistent scene (an object called "[Tweens]"), so it lives
// and dies with the engine.
//
// Lifetime rule: a tween never outlives what it animates. Transform tweens are linked to their
// object, and destroying the object (or recycling a pool copy) kills them without a callback. Value
// tweens (To) only know their getter and setter: link them to the object they write into
// (Tween::SetLink), or kill them (KillTweensOf) in the owner's OnDestroy.
//
// A tween made during the frame's tween step starts stepping in the next frame. Ends are exact: at
// its duration a tween applies its end value as given.
class TweenManager {
public:
    static TweenManager& Instance();
    static bool Exists() { return instance_ != nullptr; }

    // --- Transform tweens (target: the transform; linked to its object) ---
    Tween Move(Transform& transform, Vector3 worldPosition, float duration);
    Tween LocalMove(Transform& transform, Vector3 localPosition, float duration);
    Tween MoveY(Transform& transform, float worldY, float duration);
    // Shortest way between the start and end rotation.
    Tween Rotate(Transform& transform, Quaternion worldRotation, float duration);
    Tween LocalRotate(Transform& transform, Quaternion localRotation, float duration);
    Tween Scale(Transform& transform, Vector3 localScale, float duration);
    Tween Scale(Transform& transform, float uniformScale, float duration);

    // --- Any value through a getter and setter (colours, fills, anchored positions...) ---
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
             float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
             float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

    // --- Killing ---
    // Kills every tween whose target is `target`; returns how many.
    int KillTweensOf(const void* target, bool complete = false);
    int KillTweensOf(const Transform& transform, bool complete = false);
    void KillAll(bool complete = false);
    // Waiting or running tweens with that target.
    int TweenCountOf(const void* target) const;
    int activeCount() const;

    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

private:
    friend class Tween;
    friend class TweenLink;
    friend class TweenManagerHolder;

    // Reads the start value when the tween starts and writes the value at eased progress.
    struct Driver {
        virtual ~Driver() = default;
        virtual void Capture() = 0;
        virtual void Apply(float eased) = 0;
    };
    template <class T, class Lerp>
    struct ValueDriver;

    struct Record {
        std::uint32_t generation = 0;
        bool inUse = false;
        bool finished = false;  // completed or killed; the slot is freed after the step
        bool started = false;   // delay over, start value read
        std::unique_ptr<Driver> driver;
        const void* target = nullptr;
        GameObject* link = nullptr;
        bool linkPooled = false;  // link was a pool copy when linked: recycling kills
        float duration = 0;
        float delay = 0;
        double elapsed = 0;  // seconds since it was made, delay included
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        bool unscaled = false;
        std::function<void()> onComplete;
    };

    TweenManager();
    static TweenManager* instance_;
    static std::uint32_t nextSerial_;

    Tween Add(std::unique_ptr<Driver> driver, float duration, const void* target, GameObject* link);
    Tween TransformTween(Transform& transform, std::unique_ptr<Driver> driver, float duration);
    Record* Find(const Tween& handle);
    const Record* Find(const Tween& handle) const;
    void Link(Record& record, GameObject& object);
    void Step();
    void StepRecord(Record& record);
    // Applies the value of the last round's end.
    void ApplyFinal(Record& record);
    void Finish(Record& record, bool complete);
    void FreeFinished();
    // The object is being freed: its tweens stop at once, without callbacks.
    void ForgetObject(const GameObject* object);

    std::uint32_t serial_;
    int hookId_ = 0;
    std::vector<std::unique_ptr<Record>> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> stepping_;  // slots being stepped this frame
    bool inStep_ = false;
};

}  // namespace sf
