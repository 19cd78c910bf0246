/*
 * Passes calls made on a tween handle to the record the manager keeps for it. Each setter goes
 * through WithRecord, which does nothing when no manager is live, and then asks Find for the
 * record; Find gives null for a handle that is stale or comes from another manager, and the call
 * has no effect. The settings live in the record, so copies of a handle act on the same tween.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace sf {

namespace {

// The live manager's record behind the handle, or nullptr.
template <class F>
void WithRecord(const Tween& handle, F&& apply) {
    // Tested first because Instance() would create a manager when there is none.
    if (!TweenManager::Exists()) return;
    apply(TweenManager::Instance(), handle);
}

}  // namespace

bool Tween::IsActive() const {
    if (!TweenManager::Exists()) return false;
    const auto* record = std::as_const(TweenManager::Instance()).Find(*this);
    return record && !record->finished;
}

Tween& Tween::SetEase(Ease ease) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        if (auto* r = m.Find(h)) r->ease = ease;
    });
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        // NaN fails the comparison too, so it becomes 0 like a negative delay.
        if (auto* r = m.Find(h)) r->delay = seconds > 0 ? seconds : 0;
    });
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        if (auto* r = m.Find(h)) {
            // 0 and other negatives would never finish or never play: treat as once / forever.
            r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            r->loopType = type;
        }
    });
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        if (auto* r = m.Find(h)) r->unscaled = ignoreTimeScale;
    });
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        if (auto* r = m.Find(h)) r->onComplete = std::move(callback);
    });
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        if (auto* r = m.Find(h)) r->target = target;
    });
    return *this;
}

Tween& Tween::SetLink(GameObject& object) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        // Goes through Link, since the object also needs a TweenLink to report its destruction.
        if (auto* r = m.Find(h)) m.Link(*r, object);
    });
    return *this;
}

void Tween::Kill(bool complete) {
    WithRecord(*this, [&](TweenManager& m, const Tween& h) {
        if (auto* r = m.Find(h)) m.Finish(*r, complete);
    });
}

}  // namespace sf
