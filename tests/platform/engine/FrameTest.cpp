/*
 * Steps the engine by hand and compares what came out of each frame with an expected list. Tracer
 * components and frame hooks append text to one shared vector, so the position in that vector is
 * the order of execution. SetUpTracer has to run before the first frame, since the callbacks write
 * through a pointer it sets. Other tests read the clock or count fixed steps instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;

// Writes every step of the frame it takes part in.
class Tracer : public ComponentOf<Tracer> {
public:
    // Invoke looks methods up by name, so the private Call has to be registered before a test can
    // schedule it.
    Tracer() { RegisterMethod("Call", &Tracer::Call); }
    std::vector<std::string>* out = nullptr;
    std::vector<float> fixedDeltas;

protected:
    void Start() override { out->push_back("Start"); }
    void FixedUpdate() override {
        out->push_back("FixedUpdate");
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override { out->push_back("Update"); }
    void LateUpdate() override { out->push_back("LateUpdate"); }
    void OnDestroy() override { out->push_back("OnDestroy"); }

private:
    void Call() { out->push_back("delayed call"); }
};

class FrameTest : public EngineTest {
protected:
    std::vector<std::string> steps;
    Tracer* tracer = nullptr;

    void SetUpTracer() {
        // AddComponent may run Awake and OnEnable at once. Tracer overrides neither, so setting
        // the pointer one line later is early enough.
        tracer = scene().CreateGameObject("tracer")->AddComponent<Tracer>();
        tracer->out = &steps;
    }
};

TEST_F(FrameTest, OneFrameRunsInTheDocumentedOrder) {
    Time::SetFixedDeltaTime(kFrame);  // exactly one fixed step this frame
    SetUpTracer();
    // Hooks are added in an order unlike that of the phases, so the expected list can only come
    // from the phase and not from the order of adding.
    for (auto [phase, label] : {std::pair{FramePhase::Render, "Render hook"},
                                {FramePhase::Tweens, "Tweens hook"},
                                {FramePhase::Input, "Input hook"},
                                {FramePhase::FixedStep, "FixedStep hook"}}) {
        engine.AddFrameHook(phase, [this, text = label] { steps.push_back(text); });
    }
    tracer->Invoke("Call", 0);
    // The lambda's capture lives in the closure, not in the coroutine, so the closure must outlive
    // the routines that use it. As a local of the test it lasts through the frame below.
    auto routine = [this](auto wait, const char* label) -> Coroutine {
        co_await wait;
        steps.push_back(label);
    };
    tracer->StartCoroutine(routine(NextFrame{}, "next-frame routine"));
    tracer->StartCoroutine(routine(WaitForSeconds{0}, "timed routine"));
    tracer->StartCoroutine(routine(WaitForFixedUpdate{}, "fixed routine"));
    tracer->StartCoroutine(routine(WaitForEndOfFrame{}, "end-of-frame routine"));
    // Asked for before the frame begins, yet the object still takes part in the whole frame, and
    // OnDestroy comes last.
    Destroy(tracer->gameObject());

    Frames(1);
    EXPECT_THAT(
        steps, ElementsAre("Start", "FixedStep hook", "FixedUpdate", "fixed routine", "Input hook", "Update",
                           "next-frame routine", "timed routine", "delayed call", "LateUpdate", "Tweens hook",
                           "Render hook", "end-of-frame routine", "OnDestroy"));
}

struct FixedCase {
    const char* name;
    float frameSeconds;
    int frames;
    float timeScale;
    int expectedSteps;
};

TEST_F(FrameTest, FixedStepsFollowScaledTimeUpToTheCap) {
    // With the 0.02 s step, 1 s of scaled time gives 50 steps and 2 s give 100. The long frame
    // counts as 1/3 s, and 0.333 / 0.02 = 16.7, so 16 whole steps run.
    const FixedCase cases[] = {
        {"one second at 60 fps", 1.f / 60, 60, 1, 50},
        {"double speed", 1.f / 60, 60, 2, 100},
        {"paused", 1.f / 60, 60, 0, 0},
        {"one long frame is capped at 1/3 s", 1.f, 1, 1, 16},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        // Time left from the case before would shift the count, so each case starts from an empty
        // accumulator.
        engine.clock().fixedAccumulator = 0;
        SetUpTracer();
        Time::SetTimeScale(c.timeScale);
        engine.StepFrames(c.frames, c.frameSeconds);
        const auto fixed = std::count(steps.begin(), steps.end(), "FixedUpdate");
        EXPECT_EQ(fixed, c.expectedSteps);
        // Inside FixedUpdate, deltaTime is the fixed step, whatever the frame length or time
        // scale.
        for (float dt : tracer->fixedDeltas) EXPECT_FLOAT_EQ(dt, 0.02f);
        Destroy(tracer->gameObject());
        // The destroy takes effect at the end of this frame, so the old tracer is gone before the
        // next case adds its own.
        Frames(1);
    }
}

TEST_F(FrameTest, ClockAdvancesScaledAndUnscaled) {
    Time::SetTimeScale(0.5f);
    Frames(60);
    EXPECT_NEAR(Time::time(), 0.5, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), kFrame / 2, 1e-7);
    EXPECT_NEAR(Time::unscaledDeltaTime(), kFrame, 1e-7);
    EXPECT_EQ(Time::frameCount(), 60);

    // A negative scale reads back as 0 and a zero step as 0.02. Each of the two requests leaves
    // one log line.
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0);
    Time::SetFixedDeltaTime(0);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(FrameTest, HooksAddedOrRemovedWhileRunningWaitForTheNextRun) {
    std::vector<int> ran;
    int second = 0;
    const int first = engine.AddFrameHook(FramePhase::Tweens, [&] {
        ran.push_back(1);
        // The id doubles as the "already added" mark, so the second hook is added just once.
        if (second == 0) second = engine.AddFrameHook(FramePhase::Tweens, [&] { ran.push_back(2); });
    });
    Frames(1);
    EXPECT_THAT(ran, ElementsAre(1));
    Frames(1);
    EXPECT_THAT(ran, ElementsAre(1, 1, 2));
    // This hook runs after the other two, so the first still runs in the third frame and is
    // missing from the fourth: 1, 2, then 2.
    engine.AddFrameHook(FramePhase::Tweens, [&] { engine.RemoveFrameHook(first); });
    Frames(2);
    EXPECT_THAT(ran, ElementsAre(1, 1, 2, 1, 2, 2));
}

// A pose or a trail: shown only.
class ShownTracer : public ComponentOf<ShownTracer> {
public:
    std::vector<std::string>* out = nullptr;
    bool Presentational() const override { return true; }

protected:
    void Update() override { out->push_back("shown Update"); }
    void LateUpdate() override { out->push_back("shown LateUpdate"); }
};

TEST_F(FrameTest, SkippingPresentationLeavesOutOnlyTheShownFrameCallbacks) {
    Time::SetFixedDeltaTime(1);  // no fixed step in these frames
    SetUpTracer();
    GameObject* pose = scene().CreateGameObject("pose");
    pose->SetActive(false);
    pose->AddComponent<ShownTracer>()->out = &steps;
    pose->SetActive(true);
    // Uses up the tracer's Start, so that the lists compared below hold just the per-frame
    // callbacks.
    Frames(1);
    engine.SetSkipPresentation(true);
    steps.clear();
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("Update", "LateUpdate"));
    engine.SetSkipPresentation(false);
    steps.clear();
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("Update", "shown Update", "LateUpdate", "shown LateUpdate"));
}

}  // namespace
}  // namespace sf::test
