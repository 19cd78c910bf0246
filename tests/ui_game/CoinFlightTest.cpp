#include <gtest/gtest.h>

#include "GoldFixture.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "ui/CoinEffectUI.h"
#include "ui/JumpObject.h"

namespace sf::test {
namespace {

class CoinFlightTest : public GoldTest {
protected:
    CoinFlightTest() {
        flight = BuildCoinFlight(*canvas, *economy, nullptr);
        Frames(1);
        backend.Clear();
    }
    int FlyingCoins() const {
        int n = 0;
        for (Transform* child : flight->coinParent->children()) n += child->gameObject().activeInHierarchy();
        return n;
    }

    CoinEffectUI* flight = nullptr;
};

TEST_F(CoinFlightTest, TenCoinsFlyAndTheGoldIsAddedOnceAboutASecondLater) {
    EXPECT_EQ(CoinEffectUI::instance, flight);
    const float called = Time::time();
    flight->SpawnCoinObj(120);
    EXPECT_EQ(FlyingCoins(), 10);
    EXPECT_EQ(SavedGold(), 250);

    FramesUntil([&] { return SavedGold() != 250; }, 200);
    EXPECT_EQ(SavedGold(), 370);
    EXPECT_NEAR(Time::time() - called, 1.0f, 0.05f);
    EXPECT_EQ(GoldSounds(), 1);
    // Every coin has landed on the display and gone back to the pool.
    EXPECT_EQ(FlyingCoins(), 0);

    Seconds(2);
    EXPECT_EQ(SavedGold(), 370);
    EXPECT_EQ(Shown(), "370");
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(CoinFlightTest, AFlightOfNothingAddsNothingButStillSounds) {
    flight->SpawnCoinObj(0);
    EXPECT_EQ(FlyingCoins(), 10);
    Seconds(2);
    EXPECT_EQ(SavedGold(), 250);
    EXPECT_EQ(Shown(), "250");
    EXPECT_EQ(GoldSounds(), 1);
    EXPECT_EQ(FlyingCoins(), 0);
}

TEST_F(CoinFlightTest, AFlightCutShortPaysAtOnceAndLeavesNoCoinBehind) {
    flight->SpawnCoinObj(60);
    Seconds(0.6f);
    flight->gameObject().SetActive(false);
    EXPECT_EQ(SavedGold(), 310);
    EXPECT_EQ(Shown(), "310");
    flight->gameObject().SetActive(true);
    EXPECT_EQ(FlyingCoins(), 0);
    Seconds(2);
    EXPECT_EQ(SavedGold(), 310);

    // Hidden from the start, the flight pays without showing.
    flight->gameObject().SetActive(false);
    flight->SpawnCoinObj(40);
    EXPECT_EQ(SavedGold(), 350);
}

TEST_F(CoinFlightTest, PaidCoinsOnlyCountTheDisplayWhenTheyLand) {
    controller.SetGold(controller.Gold() + 500);  // paid when the end screen opened
    flight->ShowPaidCoins(500);
    Seconds(0.9f);
    EXPECT_EQ(Shown(), "250");
    Seconds(0.5f);
    EXPECT_EQ(SavedGold(), 750);
    EXPECT_EQ(Shown(), "750");
    EXPECT_EQ(GoldSounds(), 1);
    EXPECT_EQ(goldGained, 1);
}

// A plain coin from the pool, jumping on world positions.
class JumpTest : public EngineTest {
protected:
    JumpTest() { prefab->AddComponent<JumpObject>(); }
    JumpObject* Spawn(Vector3 at) {
        GameObject* coin = ObjectPool::Instance().Spawn(*prefab, at, Quaternion::identity());
        return coin->GetComponent<JumpObject>();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    GameObject* prefab = scene().CreateTemplate("Coin");
};

TEST_F(JumpTest, EveryJumpStartsFromTheStartOfItsPath) {
    const Vector3 start(0, 0, 0), destination(10, 0, 0);
    JumpObject* coin = Spawn(start);
    coin->Jump(destination, 2, 0.5f);
    EXPECT_EQ(coin->JumpProgress(), 0);
    Seconds(0.25f);
    // Halfway, lifted by the arc's full height along x and y.
    EXPECT_NEAR(coin->JumpProgress(), 0.5f, 0.05f);
    EXPECT_NEAR(coin->transform().position().y, 2, 0.05f);
    EXPECT_NEAR(coin->transform().position().x, 7, 0.3f);

    // A new jump mid-flight starts over from where the coin stands.
    const Vector3 midway = coin->transform().position();
    coin->Jump(destination, 0, 0.5f);
    // The first step runs inside the call.
    EXPECT_NEAR(coin->JumpProgress(), kFrame / 0.5f, 1e-4f);
    EXPECT_LT(Vector3::Distance(coin->transform().position(), midway), 0.5f);

    FramesUntil([&] { return !ObjectPool::Instance().IsSpawned(coin->gameObject()); }, 120);
    EXPECT_EQ(coin->transform().position(), destination);

    // Reused from the pool, the coin flies its whole path again instead of starting halfway.
    JumpObject* again = Spawn(start);
    ASSERT_EQ(again, coin);
    again->Jump(destination, 0, 0.5f);
    EXPECT_NEAR(again->JumpProgress(), kFrame / 0.5f, 1e-4f);
    EXPECT_NEAR(again->transform().position().x, 10 * kFrame / 0.5f, 1e-3f);
}

}  // namespace
}  // namespace sf::test
