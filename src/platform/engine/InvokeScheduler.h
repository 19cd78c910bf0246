#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Time.h"

namespace sf {

class Behaviour;

// Delayed and repeating calls of registered behaviour methods, on scaled game time. Calls sit in
// slots; a time-ordered heap says which are due. Cancelling bumps the slot's generation so the
// heap entry is dropped when it comes up.
class InvokeScheduler {
public:
    explicit InvokeScheduler(const TimeState& clock) : clock_(clock) {}

    // rate < 0: a single call.
    void Schedule(Behaviour& owner, int method, double delay, double rate);
    // method < 0: every pending call of the owner.
    void Cancel(Behaviour& owner, int method);
    bool IsPending(const Behaviour& owner, int method) const;
    std::size_t pendingCount() const { return slots_.size() - free_.size(); }

    // Calls whatever is due, each at most once; called by Engine::Step.
    void RunDue();

private:
    struct Slot {
        Behaviour* owner = nullptr;
        int method = -1;
        double rate = -1;
        std::uint32_t generation = 1;
        bool live = false;
    };
    struct Entry {
        double due;
        std::uint64_t sequence;
        std::uint32_t slot;
        std::uint32_t generation;
    };

    void Push(double due, std::uint32_t slot);
    void Release(std::uint32_t slot);

    const TimeState& clock_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> heap_;
    std::vector<Entry> due_;  // scratch
    std::uint64_t sequence_ = 0;
};

}  // namespace sf
