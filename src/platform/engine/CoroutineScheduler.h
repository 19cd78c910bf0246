#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"

namespace sf {

class Behaviour;

// Runs frame routines for the Engine. Each started routine is a task in a slot; waits are queued
// by slot and generation, so stopping a routine only bumps its generation and stale wake-ups are
// dropped when reached. Timed waits sit in time-ordered heaps; nothing is scanned per frame except
// the routines that actually wait on that frame point (and the condition waits).
class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const TimeState& clock) : clock_(clock) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    static CoroutineScheduler& Current();

    // Runs the first step at once. The owner may be nullptr (a routine of the engine itself).
    CoroutineHandle Start(Behaviour* owner, Coroutine routine);
    void Stop(CoroutineHandle handle);
    void StopAll(Behaviour& owner);
    bool IsRunning(CoroutineHandle handle) const;
    Behaviour* OwnerOf(CoroutineHandle handle) const;
    std::size_t runningCount() const { return tasks_.size() - free_.size(); }
    // True while some routine's step is executing.
    bool insideRoutine() const { return current_ >= 0; }

    // Frame points, called by Engine::Step.
    void ResumeAfterFixedUpdate();
    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

    // Called by the awaitables from inside a running routine.
    void WaitSeconds(std::coroutine_handle<> h, double seconds);
    void WaitSecondsRealtime(std::coroutine_handle<> h, double seconds);
    void WaitNextFrame(std::coroutine_handle<> h);
    void WaitEndOfFrame(std::coroutine_handle<> h);
    void WaitFixedUpdate(std::coroutine_handle<> h);
    void WaitCondition(std::coroutine_handle<> h, const std::function<bool()>* condition, bool until);

private:
    struct Task {
        Coroutine::Handle root;
        std::coroutine_handle<> resumePoint;  // innermost suspended routine of the task
        Behaviour* owner = nullptr;
        std::uint32_t generation = 1;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
        bool waiting = false;
    };
    struct Ref {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct FrameWait {
        Ref task;
        int frame;  // frame in which the wait began
    };
    struct TimedWait {
        double due;
        std::uint64_t sequence;  // keeps equal due times in order of waiting
        int frame;
        Ref task;
    };
    struct ConditionWait {
        Ref task;
        const std::function<bool()>* condition;  // lives in the suspended routine's frame
        bool until;
    };
    struct TimedQueue {
        std::vector<TimedWait> heap;
        std::vector<TimedWait> notYet;  // scratch
    };

    bool Valid(Ref ref) const;
    // Marks the running task as waiting at h; returns its ref, or false when it should not wait.
    bool BeginWait(std::coroutine_handle<> h, Ref& ref);
    void Resume(Ref ref);
    void Finish(std::uint32_t slot);
    void PushTimed(TimedQueue& queue, double due, Ref ref);
    void ResumeDue(TimedQueue& queue, double now);
    void ResumeFrameWaits(std::vector<FrameWait>& waits, std::vector<FrameWait>& scratch, bool skipThisFrame);

    const TimeState& clock_;
    std::vector<Task> tasks_;
    std::vector<std::uint32_t> free_;
    std::int64_t current_ = -1;  // slot of the routine running now
    std::uint64_t sequence_ = 0;

    std::vector<FrameWait> nextFrame_, nextFrameScratch_;
    std::vector<FrameWait> endOfFrame_, endOfFrameScratch_;
    std::vector<FrameWait> fixedUpdate_, fixedUpdateScratch_;
    TimedQueue scaled_, realtime_;
    std::vector<ConditionWait> conditions_, conditionsScratch_;
};

}  // namespace sf
