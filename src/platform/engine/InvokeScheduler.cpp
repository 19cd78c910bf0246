/*
 * Runs delayed and repeating behaviour methods on the game clock. Schedule stores the call in a
 * slot, notes the slot in the owner's invokes list and pushes a heap entry ordered by due time.
 * Cancel releases slots but may leave their entries in the heap; an entry counts only while its
 * slot is live and has the same generation, which RunDue checks before calling.
 */
#include "platform/engine/InvokeScheduler.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"

namespace sf {

namespace {

constexpr double kDueTolerance = 1e-6;  // as for timed routine waits

// The standard heap keeps its greatest element in front, so the reversed order puts the earliest
// due there; equal times run in the order pushed.
struct Later {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.due > b.due || (a.due == b.due && a.sequence > b.sequence);
    }
};

}  // namespace

void InvokeScheduler::Schedule(Behaviour& owner, int method, double delay, double rate) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.owner = &owner;
    s.method = method;
    s.rate = rate;
    s.live = true;
    owner.life_.value.invokes.push_back(slot);
    Push(clock_.time + std::max(0.0, delay), slot);
}

// A negative method cancels all of the owner's calls.
void InvokeScheduler::Cancel(Behaviour& owner, int method) {
    auto& list = owner.life_.value.invokes;
    auto keep = std::remove_if(list.begin(), list.end(), [&](std::uint32_t slot) {
        if (method >= 0 && slots_[slot].method != method) return false;
        Release(slot);
        return true;
    });
    list.erase(keep, list.end());
    // Cancelled entries wait in the heap until their time; rebuild when they are most of it.
    if (heap_.size() > 2 * pendingCount() + 64) {
        std::erase_if(heap_, [&](const Entry& e) {
            return !slots_[e.slot].live || slots_[e.slot].generation != e.generation;
        });
        std::make_heap(heap_.begin(), heap_.end(), Later{});
    }
}

bool InvokeScheduler::IsPending(const Behaviour& owner, int method) const {
    if (method < 0) return !owner.life_.value.invokes.empty();
    return std::any_of(owner.life_.value.invokes.begin(), owner.life_.value.invokes.end(),
                       [&](std::uint32_t slot) { return slots_[slot].method == method; });
}

void InvokeScheduler::RunDue() {
    const double now = clock_.time;
    due_.clear();
    while (!heap_.empty() && heap_.front().due <= now + kDueTolerance) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        due_.push_back(heap_.back());
        heap_.pop_back();
    }
    // Collected first, so a call made due by a call waits for the next frame.
    for (const Entry& e : due_) {
        // An earlier call in this batch may have cancelled this one, and its slot may already be
        // reused.
        if (!slots_[e.slot].live || slots_[e.slot].generation != e.generation) continue;
        Behaviour* owner = slots_[e.slot].owner;
        const int method = slots_[e.slot].method;
        const double rate = slots_[e.slot].rate;
        // A one-shot is released before it runs, so its method sees itself as no longer pending
        // and can schedule itself again.
        if (rate <= 0) {
            auto& list = owner->life_.value.invokes;
            list.erase(std::find(list.begin(), list.end(), e.slot));
            Release(e.slot);
        }
        (owner->*(owner->methods_[static_cast<std::size_t>(method)].method))();
        // Read afresh, since the call may have cancelled itself or grown slots_.
        const Slot& after = slots_[e.slot];
        if (rate > 0 && after.live && after.generation == e.generation) {
            // Counted from the due time, not from now, so lateness does not add up: due 1.0 at
            // rate 0.5, run at 1.02, comes next at 1.5. A repeat runs at most once a frame, even
            // when several periods have passed.
            heap_.push_back(Entry{e.due + rate, sequence_++, e.slot, e.generation});
            std::push_heap(heap_.begin(), heap_.end(), Later{});
        }
    }
    due_.clear();
}

void InvokeScheduler::Push(double due, std::uint32_t slot) {
    heap_.push_back(Entry{due, sequence_++, slot, slots_[slot].generation});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void InvokeScheduler::Release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.live = false;
    s.owner = nullptr;
    // Makes heap entries that still name this slot stale, even after the slot is reused.
    ++s.generation;
    free_.push_back(slot);
}

}  // namespace sf
