/*
 * Drives an Animator frame by frame through a small three-state controller and checks which state
 * it ends up in. A test changes parameters or calls Play, steps some frames and reads the state
 * back; parameter changes act in the next frame, while Play acts at once. Timings assume 60 frames
 * a second, so 30 frames are half a second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/engine/EngineFixture.h"

namespace sf::test {
namespace {

// A soldier-like controller: idle and run by bools, a strike from any state by trigger that plays
// out and returns to idle.
std::shared_ptr<const AnimatorController> SoldierController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Idle", AnimatorParameterType::Bool, true},
                     {"Run", AnimatorParameterType::Bool},
                     {"Attack", AnimatorParameterType::Trigger}};
    AnimatorLayer base;
    base.name = "Base";
    base.states = {{"Idle", 1.0f, true}, {"Run", 0.8f, true}, {"Attack", 0.5f, false}};
    base.defaultState = "Idle";
    // An empty source name means any state. The way back from Attack has no conditions; its last
    // two values make it wait until the clip has played once, at a normalized time of 1.
    base.transitions = {
        {"Idle", "Run", {{"Run", true}}},
        {"Run", "Idle", {{"Run", false}}},
        {"", "Attack", {{"Attack"}}},
        {"Attack", "Idle", {}, true, 1.0f},
    };
    c->layers = {base};
    return c;
}

class AnimatorTest : public EngineTest {
protected:
    // The animator is made by a member initializer, which can use scene() because the EngineTest
    // base is constructed first. Each test gets a new one.
    Animator* animator = scene().CreateGameObject("unit")->AddComponent<Animator>(SoldierController());
    std::string Current() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
};

TEST_F(AnimatorTest, BoolsSwitchBetweenIdleAndRun) {
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetBool("Idle"));  // default value
    animator->SetBool("Run", true);
    Frames(1);
    EXPECT_EQ(Current(), "Run");
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator->SetBool("Run", false);
    Frames(1);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedOnce) {
    animator->SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(Current(), "Attack");
    // Taking the transition clears the trigger. If it stayed set, the any-state transition would
    // strike again after the return to Idle, which the 60 further frames would show.
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));
    Frames(30);  // the 0.5 s clip plays out, then back to idle and it stays there
    EXPECT_EQ(Current(), "Idle");
    Frames(60);
    EXPECT_EQ(Current(), "Idle");

    animator->SetTrigger("Attack");
    // The reset comes before any frame has run, so the trigger is never acted on.
    animator->ResetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndTimeFollowsSpeed) {
    // No frame is stepped before the state is read, because Play takes effect at once. The time is
    // a fraction of the clip: 0.25 of 0.8 s is 0.2 s in.
    animator->Play("Run", 0, 0.25f);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(info.length, 0.8f);

    animator->Play("Idle");
    animator->speed = 2;
    Frames(15);  // 0.25 s at double speed: half of the 1 s clip
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    // A speed of 0 freezes the time where it is, without leaving the state.
    animator->speed = 0;
    Frames(15);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndChangeNothing) {
    animator->Play("Dance");
    animator->SetBool("Fly", true);
    animator->SetBool("Attack", true);  // a trigger, not a bool
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(LoggedContaining("Dance"));
    EXPECT_TRUE(LoggedContaining("Fly"));
    EXPECT_TRUE(LoggedContaining("is not a bool"));
    // Setting the trigger as if it were a bool must not arm it, or the next frame would start a
    // strike.
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));

    // Layer 3 does not exist, so a blank state comes back. Its length is 0 and it matches no name,
    // not even the empty one.
    AnimatorStateInfo missing = animator->GetCurrentAnimatorStateInfo(3);
    EXPECT_FALSE(missing.IsName(""));
    EXPECT_EQ(missing.length, 0);
}

// Frames in which nothing is due are not looked at again until something changes: each change
// still takes effect in the next frame.
TEST_F(AnimatorTest, IndexedSettersAndChangesAfterQuietFramesAct) {
    const int run = animator->ParameterIndex("Run");
    const int attack = animator->ParameterIndex("Attack");
    ASSERT_GE(run, 0);
    ASSERT_GE(attack, 0);
    EXPECT_EQ(animator->ParameterIndex("Fly"), -1);
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* then;
    };
    // In the last case Play enters Run while the Run bool is false, so the transition back to Idle
    // is due in the next frame. An animator that still took itself for quiet would stay in Run.
    const Case cases[] = {
        {"bool by index", [&] { animator->SetBool(run, true); }, "Run"},
        {"trigger by index", [&] { animator->SetTrigger(attack); }, "Attack"},
        {"bool by name", [&] { animator->SetBool("Run", true); }, "Run"},
        {"played elsewhere", [&] { animator->Play("Run"); animator->SetBool("Run", false); }, "Idle"},
    };
    for (const Case& c : cases) {
        // Setting the controller anew puts the animator back in Idle with default parameters, so a
        // Run bool left true by one case does not leak into the next. The three frames after it
        // are the quiet ones.
        animator->SetController(SoldierController());
        Frames(3);
        ASSERT_EQ(Current(), "Idle") << c.name;
        c.change();
        Frames(1);
        EXPECT_EQ(Current(), c.then) << c.name;
    }

    animator->SetController(SoldierController());
    // The indexed setters check types like the named ones, and an index out of range is reported
    // by its number. None of the three calls changes the state.
    animator->SetBool(attack, true);  // a trigger, not a bool
    animator->SetTrigger(run);
    animator->SetBool(99, true);
    Frames(1);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(LoggedContaining("is not a bool"));
    EXPECT_TRUE(LoggedContaining("is not a trigger"));
    EXPECT_TRUE(LoggedContaining("#99"));
}

TEST_F(AnimatorTest, InactiveAnimatorHoldsStillAndPoseHookSeesEachAdvance) {
    int poses = 0;
    animator->onPose = [&](int layer, const AnimatorStateInfo& info) {
        EXPECT_EQ(layer, 0);
        EXPECT_EQ(info.name, "Idle");
        ++poses;
    };
    Frames(3);
    EXPECT_EQ(poses, 3);
    animator->gameObject().SetActive(false);
    float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(30);
    // Exact equality is right here because an inactive animator does not advance at all, and the
    // pose count shows that the hook is not called either.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    EXPECT_EQ(poses, 3);
}

}  // namespace
}  // namespace sf::test
