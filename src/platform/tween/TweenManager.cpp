/*
 * Makes tweens, advances them once a frame and retires them. Add puts a driver, which holds the
 * getter, setter and end value, into a reusable slot and returns a handle of serial, slot and
 * generation that Find checks on later calls. The frame hook runs Step, which lists the live
 * slots, moves their time on and has each driver write its eased value. Ending or killing a tween
 * only flags its record; FreeFinished releases the slot at the end of a step, so references to a
 * record hold across callbacks.
 */
#include "platform/tween/TweenManager.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenLink.h"

namespace sf {

TweenManager* TweenManager::instance_ = nullptr;
std::uint32_t TweenManager::nextSerial_ = 1;

// Owns the engine's manager from a hidden object of the persistent scene, so the manager goes when
// the engine goes.
class TweenManagerHolder : public ComponentOf<TweenManagerHolder, Component> {
public:
    TweenManagerHolder() : manager_(new TweenManager()) {}
    // Copies of the holder object hold nothing: one manager per engine.
    TweenManagerHolder(const TweenManagerHolder&) {}

private:
    std::unique_ptr<TweenManager> manager_;
};

namespace {

// Rounds a float step sum may fall short of the duration by.
constexpr double kEndTolerance = 1e-6;

template <class T>
T LerpValue(T a, T b, float t) {
    // t is not clamped, so an overshooting ease goes past the end: 0 to 10 at 1.25 gives 12.5.
    return a + (b - a) * t;
}

}  // namespace

// The typed part of a tween. The manager sees only Driver, while this keeps start and end as T
// with a function to mix them, so one stepping routine serves numbers, colours and rotations.
template <class T, class Lerp>
struct TweenManager::ValueDriver : TweenManager::Driver {
    ValueDriver(std::function<T()> get, std::function<void(T)> set, T endValue, Lerp lerp)
        : getter(std::move(get)), setter(std::move(set)), end(endValue), mix(lerp) {}
    void Capture() override { start = getter ? getter() : T{}; }
    void Apply(float eased) override {
        // Calling an empty std::function throws; without a setter the tween just runs out its
        // time.
        if (!setter) return;
        // The ends are written as given, not as a product of the lerp.
        if (eased == 1.0f) {
            setter(end);
        } else if (eased == 0.0f) {
            setter(start);
        } else {
            setter(mix(start, end, eased));
        }
    }
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end;
    Lerp mix;
};

namespace {

// The driver type is a template parameter because ValueDriver is private to TweenManager and
// cannot be named here.
template <class T, class Driver, class Lerp>
std::unique_ptr<Driver> MakeDriver(std::function<T()> get, std::function<void(T)> set, T end, Lerp lerp) {
    return std::make_unique<Driver>(std::move(get), std::move(set), end, lerp);
}

}  // namespace

TweenManager& TweenManager::Instance() {
    if (!instance_) {
        GameObject* holder = Engine::Current().persistentScene().CreateGameObject("[Tweens]");
        // Constructing the component constructs the manager, whose constructor sets instance_; the
        // return below relies on that.
        holder->AddComponent<TweenManagerHolder>();
    }
    return *instance_;
}

TweenManager::TweenManager() : serial_(nextSerial_++) {
    if (!instance_) instance_ = this;
    // The hook captures this, so the id is kept for the destructor to remove it.
    hookId_ = Engine::Current().AddFrameHook(FramePhase::Tweens, [this] { Step(); });
}

TweenManager::~TweenManager() {
    if (instance_ == this) instance_ = nullptr;
    if (Engine::Exists()) Engine::Current().RemoveFrameHook(hookId_);
}

// --- Making tweens ---

Tween TweenManager::Add(std::unique_ptr<Driver> driver, float duration, const void* target,
                        GameObject* link) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        // Held by pointer, so a Record& stays valid when a callback adds tweens and the vector
        // grows.
        slots_.push_back(std::make_unique<Record>());
    }
    Record& r = *slots_[slot];
    // Carried over the reset and raised by one, so handles to the slot's previous tween no longer
    // match. A new slot's first tween gets 1.
    std::uint32_t generation = r.generation + 1;
    r = Record{};
    r.generation = generation;
    r.inUse = true;
    r.driver = std::move(driver);
    // NaN or negative durations finish on the first step.
    r.duration = duration > 0 ? duration : 0;
    r.target = target;
    if (link) Link(r, *link);
    return Tween(serial_, slot, generation);
}

// The target lets KillTweensOf find the tween by its transform. The link stops it when the object
// goes, which the raw Transform pointers captured by the drivers depend on.
Tween TweenManager::TransformTween(Transform& transform, std::unique_ptr<Driver> driver, float duration) {
    return Add(std::move(driver), duration, &transform, &transform.gameObject());
}

Tween TweenManager::Move(Transform& transform, Vector3 worldPosition, float duration) {
    Transform* t = &transform;
    auto lerp = &LerpValue<Vector3>;
    return TransformTween(
        transform,
        MakeDriver<Vector3, ValueDriver<Vector3, decltype(lerp)>>(
            [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, worldPosition, lerp),
        duration);
}

Tween TweenManager::LocalMove(Transform& transform, Vector3 localPosition, float duration) {
    Transform* t = &transform;
    auto lerp = &LerpValue<Vector3>;
    return TransformTween(
        transform,
        MakeDriver<Vector3, ValueDriver<Vector3, decltype(lerp)>>(
            [t] { return t->localPosition; }, [t](Vector3 v) { t->localPosition = v; }, localPosition, lerp),
        duration);
}

Tween TweenManager::MoveY(Transform& transform, float worldY, float duration) {
    Transform* t = &transform;
    auto lerp = &LerpValue<float>;
    return TransformTween(
        transform,
        MakeDriver<float, ValueDriver<float, decltype(lerp)>>([t] { return t->position().y; },
                                                              [t](float y) {
                                                                  // Read again on each step, so other code may move x
                                                                  // and z while this tween runs.
                                                                  Vector3 p = t->position();
                                                                  p.y = y;
                                                                  t->SetPosition(p);
                                                              },
                                                              worldY, lerp),
        duration);
}

Tween TweenManager::Rotate(Transform& transform, Quaternion worldRotation, float duration) {
    Transform* t = &transform;
    auto lerp = &Quaternion::SlerpUnclamped;  // shortest way; overshooting eases may pass the end
    return TransformTween(
        transform,
        MakeDriver<Quaternion, ValueDriver<Quaternion, decltype(lerp)>>(
            [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, worldRotation, lerp),
        duration);
}

Tween TweenManager::LocalRotate(Transform& transform, Quaternion localRotation, float duration) {
    Transform* t = &transform;
    auto lerp = &Quaternion::SlerpUnclamped;
    return TransformTween(transform,
                          MakeDriver<Quaternion, ValueDriver<Quaternion, decltype(lerp)>>(
                              [t] { return t->localRotation; }, [t](Quaternion q) { t->localRotation = q; },
                              localRotation, lerp),
                          duration);
}

Tween TweenManager::Scale(Transform& transform, Vector3 localScale, float duration) {
    Transform* t = &transform;
    auto lerp = &LerpValue<Vector3>;
    return TransformTween(
        transform,
        MakeDriver<Vector3, ValueDriver<Vector3, decltype(lerp)>>(
            [t] { return t->localScale; }, [t](Vector3 v) { t->localScale = v; }, localScale, lerp),
        duration);
}

Tween TweenManager::Scale(Transform& transform, float uniformScale, float duration) {
    return Scale(transform, Vector3(uniformScale, uniformScale, uniformScale), duration);
}

// Passes no target and no link: KillTweensOf cannot find the tween until SetTarget is called, and
// no object's destruction stops it until SetLink is. The same goes for the overloads below.
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
    auto lerp = &LerpValue<float>;
    return Add(MakeDriver<float, ValueDriver<float, decltype(lerp)>>(std::move(getter), std::move(setter),
                                                                     end, lerp),
               duration, nullptr, nullptr);
}

Tween TweenManager::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration) {
    auto lerp = &LerpValue<Vector2>;
    return Add(MakeDriver<Vector2, ValueDriver<Vector2, decltype(lerp)>>(std::move(getter), std::move(setter),
                                                                         end, lerp),
               duration, nullptr, nullptr);
}

Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration) {
    auto lerp = &LerpValue<Vector3>;
    return Add(MakeDriver<Vector3, ValueDriver<Vector3, decltype(lerp)>>(std::move(getter), std::move(setter),
                                                                         end, lerp),
               duration, nullptr, nullptr);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration) {
    auto lerp = &LerpValue<Color>;
    return Add(MakeDriver<Color, ValueDriver<Color, decltype(lerp)>>(std::move(getter), std::move(setter),
                                                                     end, lerp),
               duration, nullptr, nullptr);
}

// --- Killing ---

int TweenManager::KillTweensOf(const void* target, bool complete) {
    // Value tweens have a null target until SetTarget, so null would match all of those.
    if (!target) return 0;
    int killed = 0;
    // By index: a completion callback may add tweens (and grow the list).
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Record& r = *slots_[i];
        if (r.inUse && !r.finished && r.target == target) {
            // The loop reads the size afresh on each pass, so a tween with this target that the
            // callback appends is killed as well.
            Finish(r, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::KillTweensOf(const Transform& transform, bool complete) {
    return KillTweensOf(static_cast<const void*>(&transform), complete);
}

void TweenManager::KillAll(bool complete) {
    std::size_t count = slots_.size();  // tweens made by callbacks on the way survive
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = *slots_[i];
        if (r.inUse && !r.finished) Finish(r, complete);
    }
}

int TweenManager::TweenCountOf(const void* target) const {
    int count = 0;
    for (const auto& r : slots_) {
        if (r->inUse && !r->finished && r->target == target) ++count;
    }
    return count;
}

int TweenManager::activeCount() const {
    int count = 0;
    for (const auto& r : slots_) {
        if (r->inUse && !r->finished) ++count;
    }
    return count;
}

// --- Inner workings ---

TweenManager::Record* TweenManager::Find(const Tween& handle) {
    // A handle from another manager may hold a slot number that exists here too, so the serial has
    // to match as well. A default handle, with serial 0, stops here.
    if (handle.serial_ != serial_ || handle.slot_ >= slots_.size()) return nullptr;
    Record& r = *slots_[handle.slot_];
    // A finished record counts as gone even before its slot is released, so using the handle
    // inside its own OnComplete has no effect.
    if (!r.inUse || r.finished || r.generation != handle.generation_) return nullptr;
    return &r;
}

const TweenManager::Record* TweenManager::Find(const Tween& handle) const {
    return const_cast<TweenManager*>(this)->Find(handle);
}

void TweenManager::Link(Record& record, GameObject& object) {
    auto* link = object.GetComponent<TweenLink>();
    if (!link) link = object.AddComponent<TweenLink>();
    // Set on each call, because a copied TweenLink starts without an owner.
    link->owner_ = &object;
    record.link = &object;
    // Recorded as it is now: an object that is not a pool copy at this point is not checked for
    // recycling in StepRecord.
    record.linkPooled = Engine::Current().pool().IsSpawned(object);
}

void TweenManager::Step() {
    inStep_ = true;
    // The list is complete before any tween runs, so one made by a setter or callback is not on
    // it, even if it takes a free slot.
    stepping_.clear();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i]->inUse && !slots_[i]->finished) stepping_.push_back(static_cast<std::uint32_t>(i));
    }
    for (std::uint32_t slot : stepping_) {
        Record& r = *slots_[slot];
        // An earlier tween's setter or callback may have ended this one since the list was made.
        if (!r.finished) StepRecord(r);
    }
    inStep_ = false;
    // Done last: a slot released during the loop could be given to a new tween while still on the
    // list.
    FreeFinished();
}

void TweenManager::StepRecord(Record& r) {
    // A pool copy that went back to the pool has no business moving any more.
    if (r.linkPooled && !Engine::Current().pool().IsSpawned(*r.link)) {
        Finish(r, false);
        return;
    }
    const TimeState& clock = Engine::Current().clock();
    r.elapsed += r.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
    if (r.elapsed < r.delay) return;
    if (!r.started) {
        r.started = true;
        r.driver->Capture();
    }
    // Time beyond the delay counts: a delay of 0.25 and 0.375 elapsed put the tween 0.125 s in.
    double local = r.elapsed - r.delay;
    // Duration 0.5 with 3 loops ends at 1.5 s. The tolerance lets a sum of steps that lands a hair
    // short end on this frame instead of the next.
    if (r.loops >= 0 && local + kEndTolerance >= static_cast<double>(r.duration) * r.loops) {
        Finish(r, true);
        return;
    }
    // With duration 0.5 and local 0.625, rounds is 1.25: round 1, progress 0.25. Round 1 is odd,
    // so a yoyo runs it backwards and p is 0.75; a restart loop keeps 0.25.
    double rounds = local / r.duration;
    double round = std::floor(rounds);
    double progress = rounds - round;
    bool backwards = r.loopType == LoopType::Yoyo && static_cast<long long>(round) % 2 == 1;
    float p = static_cast<float>(backwards ? 1.0 - progress : progress);
    // Eased after mirroring, so a yoyo's way back retraces its way out.
    r.driver->Apply(EaseValue(r.ease, p));
}

void TweenManager::ApplyFinal(Record& r) {
    // A tween completed during its delay has no start value yet, and an even yoyo must write it.
    if (!r.started) {
        r.started = true;
        r.driver->Capture();
    }
    // An even number of yoyo rounds ends where it began.
    bool atStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    // A yoyo of 2 rounds passes 0, so the driver writes the start; 3 rounds, or an endless tween,
    // pass 1 and write the end.
    r.driver->Apply(atStart ? 0.0f : 1.0f);
}

void TweenManager::Finish(Record& r, bool complete) {
    if (r.finished) return;
    if (complete) ApplyFinal(r);
    // Set before the callback, so a Kill or KillAll made inside it skips this tween and OnComplete
    // does not run twice.
    r.finished = true;
    if (complete && r.onComplete) {
        // Moved out: the callback may make tweens, which may reuse this record's slot later.
        auto callback = std::move(r.onComplete);
        r.onComplete = nullptr;
        callback();
    }
}

void TweenManager::FreeFinished() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Record& r = *slots_[i];
        if (r.inUse && r.finished) {
            r.inUse = false;
            // Frees the getter and setter, with whatever they captured, now rather than when the
            // slot is next used.
            r.driver.reset();
            r.onComplete = nullptr;
            freeSlots_.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

void TweenManager::ForgetObject(const GameObject* object) {
    for (const auto& r : slots_) {
        // Only the flag is set, since applying a value could write into the object being freed.
        // The next FreeFinished releases the slot.
        if (r->inUse && !r->finished && r->link == object) r->finished = true;
    }
}

}  // namespace sf
