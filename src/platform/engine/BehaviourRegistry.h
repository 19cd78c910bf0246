#pragma once

#include <cstdint>
#include <vector>

namespace sf {

class Behaviour;

// The per-frame callback lists of the active-and-enabled behaviours, each sorted by (execution
// order, order of first enable). Changes never move entries during a pass: a removal empties the
// entry's slot (its key stays, so lookups still binary-search), an addition waits in a side list,
// and both are folded in before the next pass of that list. No allocation on a frame without changes.
class BehaviourRegistry {
public:
    // Behaviour became active-and-enabled / stopped being so.
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    // Forget a behaviour that is being freed.
    void Forget(Behaviour& b);

    void RunStarts();
    void DispatchFixedUpdate();
    void DispatchUpdate();
    void DispatchLateUpdate();

    std::size_t updateCount() const;

    // Set for runs whose frames nobody sees (Engine::SetSkipPresentation).
    bool skipPresentation = false;

private:
    struct Entry {
        int order;
        std::uint64_t sequence;
        Behaviour* behaviour;  // nullptr: removed during a pass
        // Kept here as well, so a run that skips presentation skips it without touching the object.
        bool presentational = false;
    };
    struct CallbackList {
        std::vector<Entry> entries;
        std::vector<Entry> added;
        bool holes = false;
        void Add(Behaviour& b);
        void Remove(Behaviour& b);
        void Fold();
    };

    void AddToLists(Behaviour& b);
    void RemoveFromLists(Behaviour& b);

    CallbackList fixedUpdate_, update_, lateUpdate_;
    std::vector<Behaviour*> starts_, startsScratch_;
    std::uint64_t nextSequence_ = 1;
};

}  // namespace sf
