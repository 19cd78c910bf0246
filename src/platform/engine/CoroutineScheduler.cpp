/*
 * Drives started routines from wait to wait. Start puts a routine in a task slot and runs it
 * through Resume; inside that step an awaitable calls a Wait method, which records where to
 * continue and queues a reference to the task. The frame-point methods later drain those queues,
 * passing entries that are due and still valid back to Resume. Finish ends a task, and current_
 * tells the wait methods which task is executing, so a wait can begin only inside Resume.
 */
#include "platform/engine/CoroutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

// Frame times are sums of float frame durations; a wait that is due within a microsecond counts as
// due so that 6 frames of 1/60 s do satisfy a 0.1 s wait.
constexpr double kDueTolerance = 1e-6;

// Packs the generation above slot + 1, so slot 0 never gives the empty handle: slot 0, generation
// 1 becomes 0x100000001, which Decode splits back into 0 and 1.
CoroutineHandle MakeHandle(std::uint32_t slot, std::uint32_t generation) {
    return CoroutineHandle{(static_cast<std::uint64_t>(generation) << 32) | (slot + 1u)};
}

bool Decode(CoroutineHandle h, std::uint32_t& slot, std::uint32_t& generation) {
    if (!h) return false;
    slot = static_cast<std::uint32_t>(h.id & 0xffffffffu) - 1u;
    generation = static_cast<std::uint32_t>(h.id >> 32);
    return true;
}

template <class Wait>
bool LaterThan(const Wait& a, const Wait& b) {
    // The standard heap keeps the largest element in front, so ordering by later puts the earliest
    // wait there, and the lower sequence first on a tie.
    return a.due > b.due || (a.due == b.due && a.sequence > b.sequence);
}

}  // namespace

CoroutineScheduler::~CoroutineScheduler() {
    for (Task& t : tasks_) {
        if (!t.alive) continue;
        t.alive = false;
        auto root = std::exchange(t.root, {});
        if (root) root.destroy();
    }
}

CoroutineScheduler& CoroutineScheduler::Current() {
    return Engine::Current().coroutines();
}

CoroutineHandle CoroutineScheduler::Start(Behaviour* owner, Coroutine routine) {
    Coroutine::Handle root = routine.Release();
    if (!root) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(tasks_.size());
        tasks_.emplace_back();
    }
    Task& t = tasks_[slot];
    t.root = root;
    t.resumePoint = root;
    t.owner = owner;
    t.alive = true;
    t.running = false;
    t.stopRequested = false;
    // Resume refuses a task that is not waiting, so the first step is set up as a wait at the
    // root.
    t.waiting = true;
    CoroutineHandle handle = MakeHandle(slot, t.generation);
    // Listed before the first step, so a StopAll during that step finds it and Finish can remove
    // it if it ends at once.
    if (owner) owner->life_.value.routines.push_back(handle);
    Resume(Ref{slot, t.generation});
    return handle;
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    std::uint32_t slot, generation;
    if (!Decode(handle, slot, generation) || !Valid(Ref{slot, generation})) return;
    Task& t = tasks_[slot];
    // A routine cannot be freed while its own code is on the stack; it goes when it next suspends.
    if (t.running) {
        t.stopRequested = true;
    } else {
        Finish(slot);
    }
}

void CoroutineScheduler::StopAll(Behaviour& owner) {
    auto& list = owner.life_.value.routines;
    // Backwards with a fresh bound check, since Stop may erase the entry, and destructors it
    // triggers may shorten the list further.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i < list.size()) Stop(list[i]);
    }
    // Left over: routines running right now, already marked to stop. Detach them so that freeing
    // them later does not touch an owner that may be gone by then.
    for (CoroutineHandle h : list) {
        std::uint32_t slot, generation;
        if (Decode(h, slot, generation) && Valid(Ref{slot, generation})) tasks_[slot].owner = nullptr;
    }
    list.clear();
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
    std::uint32_t slot, generation;
    return Decode(handle, slot, generation) && Valid(Ref{slot, generation}) && !tasks_[slot].stopRequested;
}

Behaviour* CoroutineScheduler::OwnerOf(CoroutineHandle handle) const {
    std::uint32_t slot, generation;
    if (!Decode(handle, slot, generation) || !Valid(Ref{slot, generation})) return nullptr;
    return tasks_[slot].owner;
}

// The generation tells apart successive users of a slot: a reference with generation 1 fails once
// the slot has moved on to 2.
bool CoroutineScheduler::Valid(Ref ref) const {
    return ref.slot < tasks_.size() && tasks_[ref.slot].alive &&
           tasks_[ref.slot].generation == ref.generation;
}

void CoroutineScheduler::Resume(Ref ref) {
    if (!Valid(ref) || !tasks_[ref.slot].waiting) return;
    Task& t = tasks_[ref.slot];
    std::coroutine_handle<> point = std::exchange(t.resumePoint, {});
    t.waiting = false;
    t.running = true;
    // A step may start another routine, nesting Resume: if slot 0 starts slot 1, current_ goes 0,
    // 1, 0.
    std::int64_t previous = std::exchange(current_, static_cast<std::int64_t>(ref.slot));
    point.resume();
    current_ = previous;
    Task& after = tasks_[ref.slot];  // the vector may have grown meanwhile
    after.running = false;
    if (after.root.done() || after.stopRequested) {
        Finish(ref.slot);
    } else if (!after.waiting) {
        Log::Error("A frame routine suspended on something the engine cannot wake; it is stopped");
        Finish(ref.slot);
    }
}

void CoroutineScheduler::Finish(std::uint32_t slot) {
    Task& t = tasks_[slot];
    // Built before the generation changes, because the owner's list holds the old value.
    CoroutineHandle handle = MakeHandle(slot, t.generation);
    Coroutine::Handle root = std::exchange(t.root, {});
    Behaviour* owner = std::exchange(t.owner, nullptr);
    t.alive = false;
    t.waiting = false;
    t.resumePoint = {};
    ++t.generation;
    if (t.generation == 0) t.generation = 1;
    // Free from here on, so a routine started by the frame's destructors may take this slot;
    // neither t nor the slot is used after that.
    free_.push_back(slot);
    if (owner) {
        auto& list = owner->life_.value.routines;
        auto it = std::find(list.begin(), list.end(), handle);
        if (it != list.end()) list.erase(it);
    }
    // Last, as the frame's destructors may run game code that starts or stops routines.
    if (root) root.destroy();
}

bool CoroutineScheduler::BeginWait(std::coroutine_handle<> h, Ref& ref) {
    if (current_ < 0) {
        Log::Error("co_await of a frame wait outside a started routine; it will never resume");
        return false;
    }
    auto slot = static_cast<std::uint32_t>(current_);
    Task& t = tasks_[slot];
    // Leaves waiting unset; Resume then sees the stop request and finishes the task once the step
    // returns.
    if (t.stopRequested) return false;
    // This may be a nested child's handle; the wake-up continues there, and the child's end leads
    // back to its parent.
    t.resumePoint = h;
    t.waiting = true;
    ref = Ref{slot, t.generation};
    return true;
}

void CoroutineScheduler::PushTimed(TimedQueue& queue, double due, Ref ref) {
    queue.heap.push_back(TimedWait{due, sequence_++, clock_.frameCount, ref});
    std::push_heap(queue.heap.begin(), queue.heap.end(), LaterThan<TimedWait>);
}

void CoroutineScheduler::WaitSeconds(std::coroutine_handle<> h, double seconds) {
    Ref ref;
    // Negative lengths count as zero, and the due time is absolute: 0.5 s begun at time 2 is due
    // at 2.5.
    if (BeginWait(h, ref)) PushTimed(scaled_, clock_.time + std::max(0.0, seconds), ref);
}

void CoroutineScheduler::WaitSecondsRealtime(std::coroutine_handle<> h, double seconds) {
    Ref ref;
    if (BeginWait(h, ref)) PushTimed(realtime_, clock_.unscaledTime + std::max(0.0, seconds), ref);
}

void CoroutineScheduler::WaitNextFrame(std::coroutine_handle<> h) {
    Ref ref;
    if (BeginWait(h, ref)) nextFrame_.push_back(FrameWait{ref, clock_.frameCount});
}

void CoroutineScheduler::WaitEndOfFrame(std::coroutine_handle<> h) {
    Ref ref;
    if (BeginWait(h, ref)) endOfFrame_.push_back(FrameWait{ref, clock_.frameCount});
}

void CoroutineScheduler::WaitFixedUpdate(std::coroutine_handle<> h) {
    Ref ref;
    if (BeginWait(h, ref)) fixedUpdate_.push_back(FrameWait{ref, clock_.frameCount});
}

void CoroutineScheduler::WaitCondition(std::coroutine_handle<> h, const std::function<bool()>* condition,
                                       bool until) {
    Ref ref;
    if (BeginWait(h, ref)) conditions_.push_back(ConditionWait{ref, condition, until});
}

void CoroutineScheduler::ResumeFrameWaits(std::vector<FrameWait>& waits, std::vector<FrameWait>& scratch,
                                          bool skipThisFrame) {
    if (waits.empty()) return;
    // Waits added while these resume go to the fresh list, i.e. to the next pass.
    scratch.clear();
    std::swap(waits, scratch);
    for (const FrameWait& w : scratch) {
        if (!Valid(w.task)) continue;
        // Applies to next-frame waits: one begun during frame 10's Update is put back here and
        // resumes in frame 11.
        if (skipThisFrame && w.frame == clock_.frameCount) {
            waits.push_back(w);
        } else {
            Resume(w.task);
        }
    }
    scratch.clear();
}

void CoroutineScheduler::ResumeDue(TimedQueue& queue, double now) {
    queue.notYet.clear();
    while (!queue.heap.empty() && queue.heap.front().due <= now + kDueTolerance) {
        std::pop_heap(queue.heap.begin(), queue.heap.end(), LaterThan<TimedWait>);
        TimedWait w = queue.heap.back();
        queue.heap.pop_back();
        if (!Valid(w.task)) continue;
        if (w.frame == clock_.frameCount) {
            queue.notYet.push_back(w);  // begun this frame: waits at least until the next
        } else {
            Resume(w.task);
        }
    }
    // Put back only after the loop; an entry that is due but held back would otherwise be popped
    // again without end.
    for (const TimedWait& w : queue.notYet) {
        queue.heap.push_back(w);
        std::push_heap(queue.heap.begin(), queue.heap.end(), LaterThan<TimedWait>);
    }
}

void CoroutineScheduler::ResumeAfterFixedUpdate() {
    ResumeFrameWaits(fixedUpdate_, fixedUpdateScratch_, false);
}

void CoroutineScheduler::ResumeAfterUpdate() {
    ResumeFrameWaits(nextFrame_, nextFrameScratch_, true);
    ResumeDue(scaled_, clock_.time);
    ResumeDue(realtime_, clock_.unscaledTime);
    // Conditions come last, so a routine resumed above that begins a condition wait has it tested
    // in this same call.
    if (conditions_.empty()) return;
    conditionsScratch_.clear();
    std::swap(conditions_, conditionsScratch_);
    for (const ConditionWait& w : conditionsScratch_) {
        if (!Valid(w.task)) continue;
        // WaitUntil stores true and WaitWhile false, so a WaitWhile condition returning false
        // resumes its routine.
        if ((*w.condition)() == w.until) {
            Resume(w.task);
        } else {
            conditions_.push_back(w);
        }
    }
    conditionsScratch_.clear();
}

void CoroutineScheduler::ResumeAtEndOfFrame() {
    // Waits begun earlier in the same frame are due here, hence no skip.
    ResumeFrameWaits(endOfFrame_, endOfFrameScratch_, false);
}

}  // namespace sf
