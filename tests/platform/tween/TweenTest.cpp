/*
 * Runs tweens through the engine's frame loop and checks the values they leave on transforms and
 * on a plain float. Sixty frames make up one second, so frame counts translate directly into tween
 * time: Frames(30) is half of a one-second tween. The tests cover easing, delay, loops, completion
 * and killing, and then what happens to a tween when its target, its scene or the whole engine
 * goes away first. Handles are kept past the end of their tweens on purpose, since they must then
 * turn inactive and harmless.
 */
#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/math/Mathf.h"
#include "platform/tween/TweenManager.h"

namespace sf::test {
namespace {

class TweenTest : public EngineTest {
protected:
    TweenManager& tweens() { return TweenManager::Instance(); }
    Transform& NewTransform(const char* name = "box") { return scene().CreateGameObject(name)->transform(); }

    float value = 0;
    // Drives the fixture's own value, so a test sets value first to choose where the tween starts.
    // Both lambdas hold this, so the tween depends on the fixture staying alive.
    Tween FloatTween(float end, float duration) {
        return tweens().To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, LandsExactlyOnTheEndAtItsDuration) {
    Transform& box = NewTransform();
    box.SetPosition({1, 1, 1});
    // These numbers have no exact binary form, so the equality below holds only if the last step
    // yields the end value itself, without a rounding error from interpolation.
    Vector3 end{0.1f, 2.3f, -7.7f};
    tweens().Move(box, end, 1).SetEase(Ease::Linear);

    Frames(59);
    EXPECT_NE(box.position(), end);
    Frames(1);
    EXPECT_EQ(box.position(), end);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, EasingShapesTheMidpoint) {
    struct Case {
        Ease ease;
        float half;
    };
    // At half time InQuad gives 0.5 * 0.5 = 0.25, OutQuad gives 1 - 0.25 = 0.75, and InCubic gives
    // 0.5 cubed = 0.125.
    for (Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}, Case{Ease::OutQuad, 0.75f},
                   Case{Ease::InCubic, 0.125f}, Case{Ease::InOutSine, 0.5f}}) {
        value = 0;
        FloatTween(1, 1).SetEase(c.ease);
        Frames(30);
        EXPECT_NEAR(value, c.half, 1e-4f) << static_cast<int>(c.ease);
        Frames(30);
        EXPECT_EQ(value, 1.0f);
    }
}

TEST_F(TweenTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number and stops at InOutBounce, so a curve declared after it would not be
    // covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0.0f) << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1.0f) << e;
    }
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartWhenItEnds) {
    Transform& box = NewTransform();
    tweens().LocalMove(box, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);

    Frames(15);
    EXPECT_EQ(box.localPosition, Vector3::zero());
    box.localPosition = {2, 0, 0};  // moved by someone else during the delay: the tween starts here
    // The first 15 of these frames use up the delay and the other 15 are half of the tween:
    // halfway from 2 to 10 is 6. A start read at creation would give 5.
    Frames(30);
    EXPECT_NEAR(box.localPosition.x, 6, 1e-3f);
    Frames(15);
    EXPECT_EQ(box.localPosition.x, 10);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    int completed = 0;
    FloatTween(1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Frames(90);
    EXPECT_NEAR(value, 0.5f, 1e-4f);  // halfway back
    Frames(30);
    EXPECT_EQ(value, 0.0f);  // two yoyo rounds end where they began
    EXPECT_EQ(completed, 1);

    value = 0;
    FloatTween(1, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
    Frames(150);
    EXPECT_NEAR(value, 0.5f, 1e-4f);  // third round, from the start again
    Frames(30);
    EXPECT_EQ(value, 1.0f);

    Tween forever = FloatTween(2, 1).SetLoops(-1, LoopType::Yoyo);
    // Ten full rounds; with a loop count of -1 the tween does not run out of them.
    Frames(600);
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, CompletesOnceAndKillDecidesAboutTheEnd) {
    int completed = 0;
    Tween t = FloatTween(5, 0.5f).OnComplete([&] { ++completed; });
    Frames(60);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // a finished tween's handle does nothing
    EXPECT_EQ(completed, 1);

    value = 0;
    Tween killed = FloatTween(5, 1).OnComplete([&] { ++completed; });
    Frames(6);
    // Without an argument the value stays where the six frames left it, and OnComplete is not
    // called.
    killed.Kill();
    float left = value;
    Frames(60);
    EXPECT_EQ(value, left);
    EXPECT_EQ(completed, 1);

    Tween finished = FloatTween(7, 1).OnComplete([&] { ++completed; });
    // With true the value jumps to the end at once, without any frame in between, and OnComplete
    // runs, taking completed from 1 to 2.
    finished.Kill(true);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    Transform& box = NewTransform();
    // The callback adds a tween while the manager is finishing another one, so the manager must
    // cope with its set of tweens growing at that point.
    tweens().Scale(box, 0.0f, 0.2f).OnComplete([&] { tweens().Scale(box, 2.0f, 0.2f); });
    Frames(12);
    EXPECT_EQ(box.localScale, Vector3::zero());
    // The second tween lasts 12 frames; the extra one leaves room for it to take its first step a
    // frame after it was created.
    Frames(13);
    EXPECT_EQ(box.localScale, Vector3(2, 2, 2));
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTarget) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    tweens().Move(a, {5, 0, 0}, 1);
    tweens().Scale(a, 3.0f, 1);
    tweens().Move(b, {5, 0, 0}, 1);
    int tag = 0;
    // The address serves only as an identity to kill by; the int is never written by the tween.
    FloatTween(1, 1).SetTarget(&tag);

    EXPECT_EQ(tweens().KillTweensOf(a), 2);
    EXPECT_EQ(tweens().KillTweensOf(&tag), 1);
    Frames(60);
    EXPECT_EQ(a.position(), Vector3::zero());
    EXPECT_EQ(a.localScale, Vector3::one());
    EXPECT_EQ(b.position(), Vector3(5, 0, 0));
    EXPECT_EQ(value, 0);
}

TEST_F(TweenTest, ScaledTweensPauseWithTimeAndUnscaledOnesDoNot) {
    Transform& scaled = NewTransform("scaled");
    Transform& unscaled = NewTransform("unscaled");
    tweens().LocalMove(scaled, {1, 0, 0}, 0.5f);
    tweens().LocalMove(unscaled, {1, 0, 0}, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(scaled.localPosition, Vector3::zero());
    EXPECT_EQ(unscaled.localPosition, Vector3(1, 0, 0));
    Time::SetTimeScale(1);
    // Sixty frames at time scale 0 used up nothing of the scaled tween's half second, so these 30
    // frames are its whole duration.
    Frames(30);
    EXPECT_EQ(scaled.localPosition, Vector3(1, 0, 0));
}

TEST_F(TweenTest, RotationTakesTheShortWay) {
    Transform& box = NewTransform();
    box.SetRotation(Quaternion::Euler(0, 170, 0));
    // From 170 to -170 is 20 degrees through 180 but 340 degrees through 0, so the midpoint tells
    // the two ways apart.
    tweens().Rotate(box, Quaternion::Euler(0, -170, 0), 1).SetEase(Ease::Linear);
    Frames(30);
    // Through 180, not back through 0.
    EXPECT_LT(Quaternion::Angle(box.rotation(), Quaternion::Euler(0, 180, 0)), 0.1f);
    Frames(30);
    EXPECT_LT(Quaternion::Angle(box.rotation(), Quaternion::Euler(0, -170, 0)), 0.01f);
}

TEST_F(TweenTest, FreedOrRecycledTargetsStopTheirTweens) {
    // Destroyed objects: the tween must not write into freed memory (the sanitizer build shows it).
    GameObject* doomed = scene().CreateGameObject("doomed");
    Tween move = tweens().Move(doomed->transform(), {9, 9, 9}, 1);
    float alpha = 1;
    GameObject* owner = scene().CreateGameObject("image");
    // This tween writes a local float, so SetLink is its only tie to the object whose destruction
    // must stop it.
    Tween fade = tweens().To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1).SetLink(*owner);
    Frames(10);
    Destroy(*doomed);
    Destroy(*owner);
    Frames(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    Frames(60);
    EXPECT_EQ(tweens().activeCount(), 0);

    // Whole scene unloaded between frames.
    Scene& other = engine.CreateScene("other");
    tweens().Move(other.CreateGameObject("x")->transform(), {1, 0, 0}, 1);
    engine.UnloadScene(other);
    Frames(2);
    EXPECT_EQ(tweens().activeCount(), 0);

    // A pool copy back in the pool stops too, so its next life starts still.
    GameObject* prefab = scene().CreateTemplate("coin");
    GameObject* coin = ObjectPool::Instance().Spawn(*prefab);
    int completed = 0;
    tweens().Scale(coin->transform(), 3.0f, 1).OnComplete([&] { ++completed; });
    Frames(5);
    ObjectPool::Instance().Recycle(*coin);
    Frames(1);
    GameObject* again = ObjectPool::Instance().Spawn(*prefab);
    // The rest proves something only if the pool hands back the very same object that the tween
    // was scaling.
    ASSERT_EQ(again, coin);
    again->transform().localScale = Vector3::one();
    Frames(60);
    EXPECT_EQ(again->transform().localScale, Vector3::one());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, HandlesOfAnEarlierEngineDoNothing) {
    Tween t = FloatTween(1, 1);
    // The framework calls TearDown again after the test body, so the fixture has to tolerate
    // running it twice.
    TearDown();  // the engine and its manager go
    EXPECT_FALSE(TweenManager::Exists());
    EXPECT_FALSE(t.IsActive());
    t.SetEase(Ease::Linear).Kill(true);
}

}  // namespace
}  // namespace sf::test
