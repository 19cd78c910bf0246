#include <gtest/gtest.h>

#include <thread>

#include "ServicesFixture.h"
#include "platform/ui/Text.h"

namespace sf::test {
namespace {

using Kind = AdvertKind;

class AdvertGateTest : public ServicesTest {
protected:
    // The fight button's request: whether the advert was shown and whether its action ran by now.
    struct Fight {
        bool shown = false;
        int closed = 0;
    };
    Fight PressFight() {
        Fight fight;
        fight.shown = gateway->ShowIntersitialAd([this] { ++fightsStarted; });
        fight.closed = fightsStarted;
        return fight;
    }
    void CloseAdvert() {
        ui->PressedCloseBtn();
        Seconds(kFrame * 2);
    }
    int fightsStarted = 0;
};

// The gate with the built-in configuration (no interstitial up to level 3, 45 s apart, the first
// not early) or a saved early-first flag, asked some game seconds after start.
struct GateCase {
    const char* name;
    int level;
    int savedFirstTime;  // -1: nothing saved
    double after;
    bool shown;
};

class GateTable : public AdvertGateTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTable, FightAsksForAnInterstitial) {
    const GateCase& c = GetParam();
    controller.levelPlay = c.level;
    if (c.savedFirstTime >= 0) SaveGateValues(45, c.savedFirstTime);
    Build();
    Seconds(c.after);
    ASSERT_TRUE(admob->IsInterstitialAvailable());
    const Fight fight = PressFight();
    EXPECT_EQ(fight.shown, c.shown);
    // Shown: the battle waits for the close; not shown: it starts at once.
    EXPECT_EQ(fight.closed, c.shown ? 0 : 1);
    EXPECT_EQ(ui->interstitialPanel->activeSelf(), c.shown);
    if (c.shown) {
        CloseAdvert();
        EXPECT_EQ(fightsStarted, 1);
        EXPECT_FALSE(ui->interstitialPanel->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GateTable,
    ::testing::Values(GateCase{"AtTheGateLevelNone", 3, -1, 50, false},
                      GateCase{"OneLevelAboveShown", 4, -1, 50, true},
                      GateCase{"BeforeTheIntervalSinceStartNone", 4, -1, 10, false},
                      GateCase{"EarlyFirstWithTheSavedFlag", 4, 1, 1, true},
                      GateCase{"SavedFlagOffWaits", 4, 0, 1, false},
                      GateCase{"EarlyFirstStillGated", 2, 1, 1, false}),
    [](const ::testing::TestParamInfo<GateCase>& param) { return param.param.name; });

TEST_F(AdvertGateTest, TheIntervalHoldsBetweenInterstitials) {
    controller.levelPlay = 4;
    SaveGateValues(45, 1);
    Build();
    Seconds(1);
    ASSERT_TRUE(PressFight().shown);
    Seconds(3);
    CloseAdvert();  // closes at about 4 s: the interval runs from here
    EXPECT_EQ(fightsStarted, 1);

    Seconds(40);
    Fight second = PressFight();
    EXPECT_FALSE(second.shown);  // early first was for the first one only
    EXPECT_EQ(second.closed, 2);
    EXPECT_TRUE(Logged("Time delay:"));
    Seconds(6);
    EXPECT_TRUE(PressFight().shown);
}

TEST_F(AdvertGateTest, AWatchedRewardRestartsTheInterval) {
    controller.levelPlay = 4;
    Build();
    Seconds(44);
    int paid = 0;
    ASSERT_TRUE(gateway->ShowRewardedAd([&] { ++paid; }));
    Seconds(2.5);  // the countdown ends at 2 s: reward, then close
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ui->rewardedPanel->activeSelf());
    // 46.5 s after start, but only 0.5 s after the reward.
    EXPECT_FALSE(PressFight().shown);
    Seconds(45);
    EXPECT_TRUE(PressFight().shown);
}

TEST_F(AdvertGateTest, TheRewardPaysOnceOnTheMainThreadOnlyWhenWatchedToTheEnd) {
    Build();
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id paidOn;
    int paid = 0, closedUnpaid = 0;
    auto pay = [&] {
        ++paid;
        paidOn = std::this_thread::get_id();
    };
    ASSERT_TRUE(admob->ShowRewarded(pay, [&] { ++closedUnpaid; }));
    Seconds(1.2);
    EXPECT_EQ(ui->countdownTxt->text, "Reward in 1 s");
    ui->PressedSkipBtn();
    Seconds(AdmobController::kLateRewardSeconds + 0.1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(closedUnpaid, 1);

    ASSERT_TRUE(admob->ShowRewarded(pay, nullptr));
    Seconds(5);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paidOn, main);
    EXPECT_EQ(closedUnpaid, 1);
}

// A network may report the reward after the close; it still pays that advert, and what is left of
// it never pays the next one, skipped.
TEST_F(AdvertGateTest, ALateRewardPaysItsOwnAdvertAndNeverTheNext) {
    Build();
    network->SetRewardAfterClose(true);
    int first = 0, second = 0, secondClosed = 0;
    ASSERT_TRUE(gateway->ShowRewardedAd([&] { ++first; }));
    Seconds(2.5);
    EXPECT_EQ(first, 1);

    ASSERT_TRUE(gateway->ShowRewardedAd([&] { ++second; }, [&] { ++secondClosed; }));
    Seconds(0.5);
    ui->PressedSkipBtn();
    Seconds(2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(secondClosed, 1);
    EXPECT_EQ(first, 1);
}

TEST_F(AdvertGateTest, NoRewardedAdvertReadyPaysNothing) {
    Build("empty");
    Seconds(1);
    int paid = 0, closed = 0;
    EXPECT_FALSE(gateway->IsRewardedReady());
    EXPECT_FALSE(gateway->ShowRewardedAd([&] { ++paid; }, [&] { ++closed; }));
    Seconds(1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Logged("Reward based video ad is not ready yet"));
    EXPECT_FALSE(ui->rewardedPanel->activeSelf());
}

TEST_F(AdvertGateTest, FailedLoadsRetryAfterTwoThenFourSeconds) {
    Build("fail:2");
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 1);
    Seconds(1.9);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 1);
    Seconds(0.2);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 2);
    Seconds(3.8);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 2);
    Seconds(0.2);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 3);
    EXPECT_TRUE(admob->IsInterstitialAvailable());
    EXPECT_EQ(admob->currentRetryInterstitial, 0);
    // The rewarded kind kept its own count.
    EXPECT_EQ(network->LoadsAsked(Kind::Rewarded), 3);
    EXPECT_TRUE(Logged("HandleFailedToReceiveAd event received with message: No fill"));
}

TEST_F(AdvertGateTest, RetriesStopAfterTenInARow) {
    Build("empty");
    // 2 + 4 + 8 + 16 + 32 + 64 x 5 = 382 s for all ten.
    Seconds(381, 0.25f);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 10);
    Seconds(10, 0.25f);  // each retry also waits for the frame that hears of the failure
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 11);
    Seconds(600, 0.5f);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 11);
    EXPECT_EQ(network->LoadsAsked(Kind::Rewarded), 11);
}

TEST_F(AdvertGateTest, OfflineClosedAdvertsStillRunTheirActions) {
    controller.levelPlay = 4;
    SaveGateValues(45, 1);
    offline = true;
    Build();  // the test network is local: it fills without a network
    Seconds(0.5);
    ASSERT_TRUE(PressFight().shown);
    CloseAdvert();
    EXPECT_EQ(fightsStarted, 1);
    int paid = 0;
    ASSERT_TRUE(gateway->ShowRewardedAd([&] { ++paid; }));
    Seconds(2.5);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdvertGateTest, OfflineFailedLoadsWaitForTheNetwork) {
    offline = true;
    Build("fail:1");
    Seconds(10);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 1);
    Reachability::SetReachable(true);
    Seconds(2.1);
    EXPECT_EQ(network->LoadsAsked(Kind::Interstitial), 2);
    EXPECT_TRUE(admob->IsInterstitialAvailable());
}

}  // namespace
}  // namespace sf::test
