/*
 * Pins down when coroutines start, wait, resume and die under the engine's frame loop. A test
 * hands a routine to a small component, which runs it at once up to its first wait; further
 * progress then comes from the frames the test runs. Order is observed through a shared list of
 * steps, and lifetime through a counter of guard objects living in the coroutine frames. The
 * lambdas that capture are kept in named locals, because a coroutine frame does not hold the
 * closure's captures and a resumed routine would otherwise read a dead closure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;

// A behaviour that runs whatever routine a test hands it.
class Runner : public ComponentOf<Runner> {
public:
    using Behaviour::StartCoroutine;
};

class CoroutineTest : public EngineTest {
protected:
    Runner* runner = scene().CreateGameObject("runner")->AddComponent<Runner>();
    std::vector<std::string> steps;
};

// Counts live instances, to see that a stopped routine's frame is freed.
struct Alive {
    static inline int count = 0;
    // Each construction must be matched by one destruction. Copying is deleted because an implicit
    // copy would skip this increment and still decrement later, pushing the count below the truth.
    Alive() { ++count; }
    ~Alive() { --count; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

TEST_F(CoroutineTest, FirstStepRunsInsideStart) {
    auto routine = [this]() -> Coroutine {
        steps.push_back("first");
        co_await NextFrame{};
        steps.push_back("second");
    };
    // StartCoroutine returns only once the routine has reached its first wait, so "first" is
    // recorded before any frame has run.
    CoroutineHandle h = runner->StartCoroutine(routine());
    EXPECT_THAT(steps, ElementsAre("first"));
    EXPECT_TRUE(runner->IsRunning(h));
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("first", "second"));
    EXPECT_FALSE(runner->IsRunning(h));
}

TEST_F(CoroutineTest, RoutineWithoutWaitEndsInsideStart) {
    bool ran = false;
    auto routine = [&]() -> Coroutine {
        ran = true;
        co_return;
    };
    CoroutineHandle h = runner->StartCoroutine(routine());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(runner->IsRunning(h));
    // A routine that ends during its start must not stay on the engine's list, so the count is 0
    // without a frame having run.
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

struct ScaledWaitCase {
    const char* name;
    float timeScale;
    float seconds;
    bool realtime;
    int framesToResume;  // -1: never within 120 frames
};

class ScaledWaitTest : public CoroutineTest, public ::testing::WithParamInterface<ScaledWaitCase> {};

TEST_P(ScaledWaitTest, ResumesOnFirstFrameAtOrAfterTheWait) {
    const ScaledWaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    bool resumed = false;
    auto routine = [&]() -> Coroutine {
        if (c.realtime) {
            co_await WaitForSecondsRealtime{c.seconds};
        } else {
            co_await WaitForSeconds{c.seconds};
        }
        resumed = true;
    };
    runner->StartCoroutine(routine());
    // The predicate becomes true in the frame that resumes the routine. Running out of frames is
    // turned into -1, so a wait that does not end can be listed in the table like the others.
    const int frames = FramesUntil([&] { return resumed; }, 120);
    EXPECT_EQ(resumed ? frames : -1, c.framesToResume);
}

// A frame adds 1/60 s times the scale to scaled time. A wait of 0.1 s therefore takes 6 frames at
// normal speed, 4 at 1.5 (0.025 s each) and 12 at 0.5. At scale 0 scaled time stands still, while
// the realtime wait still ends after 6. Zero and negative waits resume on the next frame, not
// inside the start.
INSTANTIATE_TEST_SUITE_P(Waits, ScaledWaitTest,
                         ::testing::Values(ScaledWaitCase{"Normal", 1, 0.1f, false, 6},
                                           ScaledWaitCase{"Fast", 1.5f, 0.1f, false, 4},
                                           ScaledWaitCase{"Slow", 0.5f, 0.1f, false, 12},
                                           ScaledWaitCase{"Paused", 0, 0.1f, false, -1},
                                           ScaledWaitCase{"RealtimeWhilePaused", 0, 0.1f, true, 6},
                                           ScaledWaitCase{"RealtimeIgnoresSpeed", 1.5f, 0.1f, true, 6},
                                           ScaledWaitCase{"ZeroStillWaitsAFrame", 1, 0, false, 1},
                                           ScaledWaitCase{"NegativeIsZero", 1, -3, false, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CoroutineTest, NextFrameStartedDuringUpdateWaitsForTheNextFrame) {
    struct Starter : ComponentOf<Starter> {
        std::vector<int>* resumedAt = nullptr;
        bool started = false;
        void Update() override {
            // Starts one routine only; without the flag every Update would add another.
            if (started) return;
            started = true;
            // The closure is a temporary that dies at the end of this statement, while the routine
            // resumes a frame later. So it captures nothing and takes the pointer as a parameter,
            // which is copied into the coroutine frame.
            StartCoroutine([](std::vector<int>* out) -> Coroutine {
                co_await NextFrame{};
                out->push_back(Time::frameCount());
            }(resumedAt));
        }
    };
    std::vector<int> resumedAt;
    scene().CreateGameObject("s")->AddComponent<Starter>()->resumedAt = &resumedAt;
    Frames(3);
    // Started in the Update of frame 1, the routine must not be resumed by that same frame's pass
    // over waiting routines.
    EXPECT_THAT(resumedAt, ElementsAre(2));
}

TEST_F(CoroutineTest, StoppingEndsTheRoutineAndFreesItsFrame) {
    auto forever = [this]() -> Coroutine {
        Alive guard;
        while (true) {
            co_await NextFrame{};
            steps.push_back("tick");
        }
    };
    struct Case {
        const char* name;
        std::function<void(CoroutineHandle&)> stop;
    };
    const Case cases[] = {
        {"by handle", [&](CoroutineHandle& h) { runner->StopCoroutine(h); }},
        {"all", [&](CoroutineHandle&) { runner->StopAllCoroutines(); }},
        {"object deactivated", [&](CoroutineHandle&) { runner->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An inactive object refuses to start routines, so the object is made active before each
        // case whatever the one before it did.
        runner->gameObject().SetActive(true);
        steps.clear();
        CoroutineHandle h = runner->StartCoroutine(forever());
        // Stopping by handle clears the handle passed in, so a copy is kept to ask about the
        // routine afterwards.
        CoroutineHandle kept = h;
        Frames(2);
        // The start runs only as far as the first wait and adds no tick; the two frames add one
        // each.
        EXPECT_EQ(steps.size(), 2u);
        c.stop(h);
        EXPECT_FALSE(runner->IsRunning(kept));
        // Checked before another frame runs: the stop itself must destroy the coroutine frame, and
        // the guard with it.
        EXPECT_EQ(Alive::count, 0);
        Frames(2);
        EXPECT_EQ(steps.size(), 2u);
    }
}

TEST_F(CoroutineTest, DisablingTheBehaviourKeepsItsRoutines) {
    int ticks = 0;
    auto routine = [&]() -> Coroutine {
        while (true) {
            co_await NextFrame{};
            ++ticks;
        }
    };
    CoroutineHandle h = runner->StartCoroutine(routine());
    // Unlike deactivating the object, disabling the component leaves its routines running, so each
    // of the three frames still ticks.
    runner->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(runner->IsRunning(h));
}

TEST_F(CoroutineTest, CannotStartOnInactiveObject) {
    runner->gameObject().SetActive(false);
    bool ran = false;
    auto routine = [&]() -> Coroutine {
        Alive guard;
        ran = true;
        co_return;
    };
    // Calling routine() only creates a suspended coroutine; its body begins when StartCoroutine
    // resumes it. A refused start returns an empty handle and the body does not run.
    CoroutineHandle h = runner->StartCoroutine(routine());
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Alive::count, 0);
    EXPECT_TRUE(LoggedContaining("not active"));
}

TEST_F(CoroutineTest, NestedRoutineRunsInlineAndResumesTheParent) {
    auto child = [this]() -> Coroutine {
        steps.push_back("child start");
        co_await WaitForSeconds{0.05f};
        steps.push_back("child end");
    };
    auto parent = [&]() -> Coroutine {
        steps.push_back("parent start");
        // The child runs at once inside this expression up to its own first wait, so both start
        // steps are recorded before any frame.
        co_await child();
        steps.push_back("parent after child");
    };
    runner->StartCoroutine(parent());
    EXPECT_THAT(steps, ElementsAre("parent start", "child start"));
    const int frames = FramesUntil([&] { return steps.size() == 4; });
    // The fourth step is already there in frame 3, so the parent goes on in the same frame in
    // which the child ends.
    EXPECT_EQ(frames, 3);  // 0.05 s at 1/60 s
    EXPECT_THAT(steps, ElementsAre("parent start", "child start", "child end", "parent after child"));
}

TEST_F(CoroutineTest, StoppingTheParentStopsTheChild) {
    auto child = []() -> Coroutine {
        Alive guard;
        co_await WaitForSeconds{10};
    };
    auto parent = [&]() -> Coroutine {
        Alive guard;
        co_await child();
    };
    CoroutineHandle h = runner->StartCoroutine(parent());
    // One guard in the parent's frame and one in the child's. Stopping the parent has to destroy
    // both, though the test holds no handle to the child.
    EXPECT_EQ(Alive::count, 2);
    runner->StopCoroutine(h);
    EXPECT_EQ(Alive::count, 0);
    EXPECT_FALSE(h);  // the handle is cleared
}

TEST_F(CoroutineTest, RoutineMayStopItselfAndStartOthers) {
    CoroutineHandle self;
    auto other = [this]() -> Coroutine {
        steps.push_back("other");
        co_await NextFrame{};
        steps.push_back("other again");
    };
    auto routine = [&]() -> Coroutine {
        // This wait is needed: self is assigned only after StartCoroutine returns, so before the
        // first wait it would still be empty.
        co_await NextFrame{};
        runner->StartCoroutine(other());
        // The routine is running at this moment, so its frame cannot be destroyed yet. The stop
        // takes effect at the next co_await, which does not resume.
        runner->StopCoroutine(self);
        steps.push_back("after stop");  // runs on to the next co_await
        co_await NextFrame{};
        steps.push_back("never");
    };
    self = runner->StartCoroutine(routine());
    // Frame 1 records "other" and "after stop", and frame 2 "other again". The third leaves time
    // for "never" to appear if the stop had failed.
    Frames(3);
    EXPECT_THAT(steps, ElementsAre("other", "after stop", "other again"));
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

TEST_F(CoroutineTest, ConditionWaits) {
    bool open = false;
    int busy = 3;
    auto routine = [&]() -> Coroutine {
        co_await WaitUntil{[&] { return open; }};
        steps.push_back("open");
        // The condition is tested once on reaching the wait and then once a frame. Busy drops from
        // 3 to 2 in the frame that records "open", to 1 in the next and to 0 in the one after,
        // which ends the wait two frames later.
        co_await WaitWhile{[&] { return --busy > 0; }};
        steps.push_back("idle");
        co_await WaitUntil{[] { return true; }};  // already true: no wait
        steps.push_back("at once");
    };
    runner->StartCoroutine(routine());
    Frames(2);
    EXPECT_TRUE(steps.empty());
    open = true;
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("open"));
    Frames(2);
    EXPECT_THAT(steps, ElementsAre("open", "idle", "at once"));
}

TEST_F(CoroutineTest, FrameWaitsResumeAtTheirPointOfTheFrame) {
    struct Marker : ComponentOf<Marker> {
        std::vector<std::string>* out = nullptr;
        void FixedUpdate() override { out->push_back("FixedUpdate"); }
        void Update() override { out->push_back("Update"); }
        void LateUpdate() override { out->push_back("LateUpdate"); }
    };
    scene().CreateGameObject("m")->AddComponent<Marker>()->out = &steps;
    engine.AddFrameHook(FramePhase::Render, [this] { steps.push_back("Render"); });
    // With the fixed step equal to the frame time, FixedUpdate appears exactly once in each
    // expected list.
    Time::SetFixedDeltaTime(kFrame);  // one fixed step per frame

    auto routine = [this]() -> Coroutine {
        co_await WaitForEndOfFrame{};
        steps.push_back("end of frame");
        // Awaited at the end of frame 1, so it resumes in frame 2, straight after that frame's
        // FixedUpdate.
        co_await WaitForFixedUpdate{};
        steps.push_back("after fixed");
        // Awaited during the fixed step of frame 2, before that frame's Update. It still waits for
        // frame 3, where it resumes between Update and LateUpdate.
        co_await NextFrame{};
        steps.push_back("next frame");
    };
    runner->StartCoroutine(routine());
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("FixedUpdate", "Update", "LateUpdate", "Render", "end of frame"));
    // Clearing keeps the routine's progress but lets each list below show a single frame.
    steps.clear();
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("FixedUpdate", "after fixed", "Update", "LateUpdate", "Render"));
    steps.clear();
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("FixedUpdate", "Update", "next frame", "LateUpdate", "Render"));
}

TEST_F(CoroutineTest, DestroyingTheOwnerFreesItsRoutines) {
    auto routine = []() -> Coroutine {
        Alive guard;
        co_await WaitForSeconds{5};
    };
    runner->StartCoroutine(routine());
    Destroy(runner->gameObject());
    // The wait has nearly 5 s left after this frame, so a count of 0 comes from destroying the
    // owner and not from the routine ending by itself.
    Frames(1);
    EXPECT_EQ(Alive::count, 0);
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

}  // namespace
}  // namespace sf::test
