/*
 * Checks delayed and repeating calls by noting the frame number in which each one ran. Gunner
 * registers two methods by name, the tests schedule them through Invoke or InvokeRepeating, and
 * stepping frames makes them due. The engine is new for each test, so the first stepped frame is
 * number 1 and times turn directly into frame numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;

class Gunner : public ComponentOf<Gunner> {
public:
    Gunner() {
        RegisterMethod("Attack", &Gunner::Attack);
        RegisterMethod("Tick", &Gunner::Tick);
    }
    std::vector<int> attackFrames;
    std::vector<int> tickFrames;
    bool cancelTickInside = false;

private:
    void Attack() { attackFrames.push_back(Time::frameCount()); }
    void Tick() {
        tickFrames.push_back(Time::frameCount());
        // Cancels the call that is running at this moment, so the scheduler must cope with an
        // entry that goes away during its own callback.
        if (cancelTickInside) CancelInvoke("Tick");
    }
};

class InvokeTest : public EngineTest {
protected:
    // These initialisers run after the base constructor, so the engine and its scene already
    // exist. The unit must stay declared before the gunner, which is added to it.
    GameObject* unit = scene().CreateGameObject("unit");
    Gunner* gunner = unit->AddComponent<Gunner>();
};

TEST_F(InvokeTest, DelayedCallRunsOnceWhenItsTimeComes) {
    gunner->Invoke("Attack", 0.5f);
    EXPECT_TRUE(gunner->IsInvoking("Attack"));
    Frames(40);
    EXPECT_THAT(gunner->attackFrames, ElementsAre(30));  // 30 frames of 1/60 s
    EXPECT_FALSE(gunner->IsInvoking());
}

TEST_F(InvokeTest, RepeatingCallKeepsItsRateOnScaledTime) {
    Time::SetTimeScale(2);
    gunner->InvokeRepeating("Tick", 0.1f, 0.2f);  // at 0.1, 0.3, 0.5 ... of game time
    Frames(30);                                   // 1 s of game time
    // At double speed a frame is 1/30 s of game time, so 0.1 s falls on frame 3 and each further
    // 0.2 s is 6 frames. The next call would be on frame 33, past the end.
    EXPECT_THAT(gunner->tickFrames, ElementsAre(3, 9, 15, 21, 27));
    Time::SetTimeScale(0);
    // With the scale at 0 game time stands still: nothing becomes due, but the call stays pending.
    Frames(30);
    EXPECT_EQ(gunner->tickFrames.size(), 5u);
    EXPECT_TRUE(gunner->IsInvoking("Tick"));
}

TEST_F(InvokeTest, FastRepeatingCallRunsAtMostOncePerFrame) {
    // About 16 intervals fit into one frame, and the missed ones are not made up for.
    gunner->InvokeRepeating("Tick", 0, 0.001f);
    Frames(3);
    EXPECT_THAT(gunner->tickFrames, ElementsAre(1, 2, 3));
}

TEST_F(InvokeTest, CancelByNameAndAll) {
    gunner->Invoke("Attack", 0.1f);
    gunner->InvokeRepeating("Tick", 0.1f, 0.1f);
    gunner->CancelInvoke("Tick");
    EXPECT_FALSE(gunner->IsInvoking("Tick"));
    EXPECT_TRUE(gunner->IsInvoking("Attack"));
    // 0.1 s is 6 frames, so 20 frames would show a cancelled call that still ran.
    Frames(20);
    EXPECT_EQ(gunner->attackFrames.size(), 1u);
    EXPECT_TRUE(gunner->tickFrames.empty());

    gunner->Invoke("Attack", 0.1f);
    gunner->InvokeRepeating("Tick", 0.1f, 0.1f);
    gunner->CancelInvoke();
    EXPECT_FALSE(gunner->IsInvoking());
    Frames(20);
    EXPECT_EQ(gunner->attackFrames.size(), 1u);
    EXPECT_TRUE(gunner->tickFrames.empty());
}

TEST_F(InvokeTest, RepeatingCallCanCancelItself) {
    gunner->cancelTickInside = true;
    gunner->InvokeRepeating("Tick", 0, 0.1f);
    Frames(30);
    EXPECT_THAT(gunner->tickFrames, ElementsAre(1));
}

TEST_F(InvokeTest, BadRequestsAreRefusedWithALogLine) {
    // An unregistered name, a zero interval and a negative interval are each turned down with one
    // log line, and nothing is left pending.
    gunner->Invoke("Missing", 0);
    gunner->InvokeRepeating("Tick", 0, 0);
    gunner->InvokeRepeating("Tick", 0, -1);
    EXPECT_FALSE(gunner->IsInvoking());
    EXPECT_TRUE(LoggedContaining("'Missing'"));
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(InvokeTest, DeactivationKeepsCallsAndDestroyCancelsThem) {
    gunner->Invoke("Attack", 0.1f);
    unit->SetActive(false);
    Frames(10);
    EXPECT_EQ(gunner->attackFrames.size(), 1u);

    gunner->InvokeRepeating("Tick", 0.1f, 0.1f);
    // The unit goes at the end of the first of these frames, well before the call is due on the
    // sixth.
    Destroy(*unit);
    Frames(20);  // must not call into the freed behaviour
    EXPECT_EQ(engine.invokes().pendingCount(), 0u);
}

TEST_F(InvokeTest, CopyCallsTheMethodOnItself) {
    GameObject* prefab = scene().CreateTemplate("gunner");
    auto* original = prefab->AddComponent<Gunner>();
    GameObject* copy = Instantiate(*prefab);
    auto* copied = copy->GetComponent<Gunner>();
    // The name must lead to the copy's own method. A binding carried over from the template would
    // fill the original's list instead.
    copied->Invoke("Attack", 0);
    Frames(1);
    EXPECT_EQ(copied->attackFrames.size(), 1u);
    EXPECT_TRUE(original->attackFrames.empty());
}

}  // namespace
}  // namespace sf::test
