/*
 * Covers the notice panel's life from opening to closing, the gateway that hands advert requests
 * to a provider, and the press effect on buttons. Notices report back through callbacks, which the
 * tests count to prove that a choice is acted on once. The gateway tests reach the same notice
 * panel, since a refused rewarded advert is explained there. Time is stepped by hand, so the
 * checks can fall before, during or after an animation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GoldFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"
#include "services/AdvertProvider.h"
#include "services/BridgeController.h"
#include "ui/UIEffect.h"

namespace sf::test {
namespace {

TEST_F(GoldTest, NoticeShowsItsTextPopsInAndClosesOnce) {
    int merges = 0, recalls = 0, closes = 0;
    notice->onMergeConfirmed = [&] { ++merges; };
    notice->onRecallConfirmed = [&] { ++recalls; };
    notice->onClosed = [&] { ++closes; };

    notice->OnStartNotice("Not Enough Gold");
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(notice->noticeTxt->text, "Not Enough Gold");
    EXPECT_TRUE(notice->noticeObj->activeSelf());
    EXPECT_FALSE(notice->tutorialMergeObj->activeSelf());
    // The pop-in starts from nothing, so the scale is zero until frames run.
    EXPECT_EQ(notice->popup->localScale, Vector3::zero());
    Seconds(0.3f);
    EXPECT_NEAR(notice->popup->localScale.x, 1, 1e-4f);

    // OK on a merge confirms it once, however often it is pressed while closing.
    notice->OnStartNotice("Merge?", eTypeNotice::Merge);
    notice->PressedOkBtn();
    notice->PressedOkBtn();
    EXPECT_TRUE(notice->gameObject().activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(notice->gameObject().activeSelf());
    // Both presses fall before the closing ends, yet they count as one confirmation, and the type
    // is back to None afterwards.
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(notice->eTypeNotice, eTypeNotice::None);

    // Back cancels.
    notice->OnStartNotice("Recall?", eTypeNotice::Recall);
    Seconds(0.3f);
    notice->PressedBackBtn();
    Seconds(0.3f);
    EXPECT_FALSE(notice->gameObject().activeSelf());
    EXPECT_EQ(recalls, 0);
    // Two, not three: the first notice was replaced by the merge question without being closed, so
    // the merge and the recall make up the count.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(notice->eTypeNotice, eTypeNotice::None);
}

TEST_F(GoldTest, NoticeOpenedWhileTheLastOneClosesStaysOpen) {
    notice->OnStartNotice("first");
    Seconds(0.3f);
    notice->PressedBackBtn();
    Seconds(0.1f);
    // Opened 0.1 s into the closing of the first notice. The 0.5 s wait goes beyond the point
    // where that closing would have hidden the panel, so a leftover of it would show up here.
    notice->OnStartNotice("second");
    Seconds(0.5f);
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(notice->noticeTxt->text, "second");
}

// Adds a gateway with its built-in provider to the gold fixture, whose notice panel receives the
// gateway's messages.
class GatewayTest : public GoldTest {
protected:
    GatewayTest() {
        gateway = scene().CreateGameObject("BridgeController")->AddComponent<BridgeController>();
    }
    BridgeController* gateway = nullptr;
};

TEST_F(GatewayTest, StandInClosesInterstitialsAtOnceAndNeverRewards) {
    EXPECT_EQ(BridgeController::instance, gateway);
    int closed = 0, rewarded = 0;
    EXPECT_FALSE(gateway->ShowIntersitialAd([&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    // A missing callback is allowed, and the result is the same as with one.
    EXPECT_FALSE(gateway->ShowIntersitialAd(nullptr));

    EXPECT_FALSE(gateway->IsRewardedReady());
    EXPECT_FALSE(gateway->ShowRewardedAd([&] { ++rewarded; }, [&] { ++closed; }));
    Seconds(1);
    EXPECT_EQ(rewarded, 0);
    // One close came from the interstitial and one from the refused rewarded advert. The reward
    // callback must not run, and the gold stays at 250.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(SavedGold(), 250);
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(notice->noticeTxt->text, "No advert available right now");

    gateway->noAdvertNotice = "Keine Werbung verfügbar";
    gateway->ShowRewardedAd([&] { ++rewarded; });
    EXPECT_EQ(notice->noticeTxt->text, "Keine Werbung verfügbar");
    EXPECT_EQ(rewarded, 0);
}

TEST_F(GatewayTest, AnotherProviderTakesOverWithoutTheScreensChanging) {
    // Rewards inside the call itself, so the test needs no frames before it counts.
    struct Ready : StandInAdvertProvider {
        bool ShowRewarded(std::function<void()> onRewarded, std::function<void()>) override {
            onRewarded();
            return true;
        }
        bool IsRewardedReady() const override { return true; }
    };
    gateway->SetProvider(std::make_shared<Ready>());
    int rewarded = 0;
    EXPECT_TRUE(gateway->ShowRewardedAd([&] { ++rewarded; }));
    EXPECT_EQ(rewarded, 1);
    EXPECT_FALSE(notice->gameObject().activeSelf());

    // Passing null is accepted and leaves the gateway answering that no advert is ready.
    gateway->SetProvider(nullptr);
    EXPECT_FALSE(gateway->IsRewardedReady());
}

TEST_F(GatewayTest, ASecondGatewayRemovesItself) {
    GameObject* copy = scene().CreateGameObject("BridgeController2");
    copy->AddComponent<BridgeController>();
    // The copy is looked up after a frame has passed, while the static instance must still be the
    // first gateway.
    Frames(1);
    EXPECT_EQ(BridgeController::instance, gateway);
    EXPECT_EQ(scene().Find("BridgeController2"), nullptr);
}

TEST_F(GoldTest, ButtonPressShrinksAndClicksAndReleaseRestores) {
    GameObject* button = UiSystem::CreateObject("Button", canvas);
    auto* effect = scene().CreateGameObject("UIEffect")->AddComponent<UIEffect>();
    EXPECT_EQ(UIEffect::instance, effect);
    auto* feel = button->AddComponent<UIEffectButton>();
    PointerEventData event;

    feel->OnPointerDown(event);
    EXPECT_NEAR(button->transform().localScale.x, 0.9f, 1e-6f);
    int clicks = 0;
    for (const std::string& line : backend.Lines()) clicks += line.find("clickBtn") != std::string::npos;
    EXPECT_EQ(clicks, 1);
    feel->OnPointerUp(event);
    EXPECT_NEAR(button->transform().localScale.x, 1, 1e-6f);
    feel->OnPointerUp(event);  // a release without a press changes nothing
    EXPECT_NEAR(button->transform().localScale.x, 1, 1e-6f);

    // Hidden while held (its panel closed by the press), it comes back at full size.
    feel->OnPointerDown(event);
    // No release arrives once the button is hidden, so hiding must restore the scale by itself.
    button->SetActive(false);
    EXPECT_NEAR(button->transform().localScale.x, 1, 1e-6f);

    // A greyed-out button neither shrinks nor clicks.
    button->SetActive(true);
    button->AddComponent<Button>()->interactable = false;
    // Forgets the clicks of the earlier presses, so an empty record speaks for the greyed-out
    // press alone.
    backend.Clear();
    feel->OnPointerDown(event);
    EXPECT_NEAR(button->transform().localScale.x, 1, 1e-6f);
    EXPECT_TRUE(backend.Lines().empty());
}

}  // namespace
}  // namespace sf::test
