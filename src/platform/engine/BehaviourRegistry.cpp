/*
 * Queues each behaviour's one Start and runs the per-frame callbacks in a fixed order. Enable
 * queues a behaviour that has not started and lists one that has; RunStarts lists the queued ones
 * after their Start. Each callback list has a sorted part that a pass walks and an unsorted part
 * for additions, which Fold merges in just before the pass. Removal from the sorted part leaves a
 * null, so callbacks can enable or disable behaviours mid-pass without moving the entries being
 * walked.
 */
#include "platform/engine/BehaviourRegistry.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"

namespace sf {

namespace {

// Lets a behaviour with no per-frame callbacks still count as listed. A mask of 2 is stored as 10,
// a mask of 0 as 8.
constexpr unsigned kListed = 8;  // in Behaviour's listedIn, next to the callback bits

struct KeyLess {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.order < b.order || (a.order == b.order && a.sequence < b.sequence);
    }
};

}  // namespace

void BehaviourRegistry::CallbackList::Add(Behaviour& b) {
    added.push_back(Entry{b.life_.value.order, b.life_.value.enableSeq, &b, b.life_.value.presentational});
}

// Looks among the additions first: a behaviour disabled and enabled again since the last Fold has
// its live entry there and only a null in the sorted part.
void BehaviourRegistry::CallbackList::Remove(Behaviour& b) {
    auto pending =
        std::find_if(added.begin(), added.end(), [&](const Entry& e) { return e.behaviour == &b; });
    if (pending != added.end()) {
        added.erase(pending);
        return;
    }
    // The binary search relies on order and enableSeq staying as they were when the entry was
    // added; Enable sets them once.
    const Entry key{b.life_.value.order, b.life_.value.enableSeq, nullptr};
    auto it = std::lower_bound(entries.begin(), entries.end(), key, KeyLess{});
    if (it != entries.end() && it->sequence == b.life_.value.enableSeq && it->behaviour == &b) {
        it->behaviour = nullptr;
        holes = true;
    }
}

void BehaviourRegistry::CallbackList::Fold() {
    if (holes) {
        // Nulls go before the merge, as a re-enabled behaviour returns with the same key as the
        // null it left.
        std::erase_if(entries, [](const Entry& e) { return e.behaviour == nullptr; });
        holes = false;
    }
    if (added.empty()) return;
    std::sort(added.begin(), added.end(), KeyLess{});
    const auto middle = static_cast<std::ptrdiff_t>(entries.size());
    entries.insert(entries.end(), added.begin(), added.end());
    // Both halves are sorted by now, so a merge is enough. Orders 0, 5 with an added 3 become 0,
    // 3, 5.
    std::inplace_merge(entries.begin(), entries.begin() + middle, entries.end(), KeyLess{});
    added.clear();
}

void BehaviourRegistry::Enable(Behaviour& b) {
    // Zero means never enabled. Later enables keep the first sequence number, so a behaviour
    // returns to its old place among equals.
    if (b.life_.value.enableSeq == 0) {
        b.life_.value.enableSeq = nextSequence_++;
        b.life_.value.order = b.ExecutionOrder();
        b.life_.value.callbackMask = b.CallbackMask();
        b.life_.value.presentational = b.Presentational();
    }
    if (b.life_.value.started) {
        AddToLists(b);
    } else if (!b.life_.value.startQueued) {
        b.life_.value.startQueued = true;
        starts_.push_back(&b);
    }
}

void BehaviourRegistry::Disable(Behaviour& b) {
    // A queued Start stays queued; RunStarts skips it if the behaviour is still disabled then.
    RemoveFromLists(b);
}

void BehaviourRegistry::Forget(Behaviour& b) {
    RemoveFromLists(b);
    if (b.life_.value.startQueued) {
        // Overwritten with null, not erased, because RunStarts may be walking the scratch list by
        // index.
        std::replace(starts_.begin(), starts_.end(), &b, static_cast<Behaviour*>(nullptr));
        std::replace(startsScratch_.begin(), startsScratch_.end(), &b, static_cast<Behaviour*>(nullptr));
        b.life_.value.startQueued = false;
    }
}

void BehaviourRegistry::AddToLists(Behaviour& b) {
    if (b.life_.value.listedIn & kListed) return;
    const unsigned mask = b.life_.value.callbackMask;
    if (mask & Behaviour::kFixedUpdate) fixedUpdate_.Add(b);
    if (mask & Behaviour::kUpdate) update_.Add(b);
    if (mask & Behaviour::kLateUpdate) lateUpdate_.Add(b);
    b.life_.value.listedIn = mask | kListed;
}

void BehaviourRegistry::RemoveFromLists(Behaviour& b) {
    const unsigned listed = b.life_.value.listedIn;
    if (!(listed & kListed)) return;
    if (listed & Behaviour::kFixedUpdate) fixedUpdate_.Remove(b);
    if (listed & Behaviour::kUpdate) update_.Remove(b);
    if (listed & Behaviour::kLateUpdate) lateUpdate_.Remove(b);
    b.life_.value.listedIn = 0;
}

void BehaviourRegistry::RunStarts() {
    // Behaviours brought to life by a Start get theirs in the same frame.
    while (!starts_.empty()) {
        startsScratch_.clear();
        // Swapped out so that a Start which enables others appends to starts_, not to the list
        // being walked; the outer loop then picks those up.
        std::swap(starts_, startsScratch_);
        for (std::size_t i = 0; i < startsScratch_.size(); ++i) {
            Behaviour* b = startsScratch_[i];
            if (!b) continue;
            b->life_.value.startQueued = false;
            if (!b->life_.value.activeEnabled || b->life_.value.started) continue;  // disabled meanwhile: queued again on enable
            // Set before the call, so a Start that disables and re-enables its own behaviour is
            // listed directly and not queued again. AddToLists below then does nothing.
            b->life_.value.started = true;
            b->Start();
            // Start may have disabled the behaviour; it is then listed at its next enable.
            if (b->life_.value.activeEnabled) AddToLists(*b);
        }
        startsScratch_.clear();
    }
}

void BehaviourRegistry::DispatchFixedUpdate() {
    fixedUpdate_.Fold();
    auto& entries = fixedUpdate_.entries;
    for (std::size_t i = 0, n = entries.size(); i < n; ++i) {
        Behaviour* b = entries[i].behaviour;
        // The entry is read again at each step, so one nulled by an earlier callback in this pass
        // is skipped.
        if (b && !(skipPresentation && entries[i].presentational)) b->FixedUpdate();
    }
}

void BehaviourRegistry::DispatchUpdate() {
    update_.Fold();
    auto& entries = update_.entries;
    for (std::size_t i = 0, n = entries.size(); i < n; ++i) {
        Behaviour* b = entries[i].behaviour;
        if (b && !(skipPresentation && entries[i].presentational)) b->Update();
    }
}

void BehaviourRegistry::DispatchLateUpdate() {
    lateUpdate_.Fold();
    auto& entries = lateUpdate_.entries;
    for (std::size_t i = 0, n = entries.size(); i < n; ++i) {
        Behaviour* b = entries[i].behaviour;
        if (b && !(skipPresentation && entries[i].presentational)) b->LateUpdate();
    }
}

std::size_t BehaviourRegistry::updateCount() const {
    auto live = std::count_if(update_.entries.begin(), update_.entries.end(),
                              [](const Entry& e) { return e.behaviour != nullptr; });
    // Additions not yet folded count as well: three entries with one null plus two additions give
    // 4.
    return static_cast<std::size_t>(live) + update_.added.size();
}

}  // namespace sf
