#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

class AdvertProvider;

// The one gateway the screens use for adverts, analytics, the review flow and community pages. It
// survives scene loads; a later copy removes itself. It applies the interstitial's level gate and
// hands requests to its provider: the advert controller in the game, the stand-in otherwise.
class BridgeController : public ComponentOf<BridgeController> {
public:
    static BridgeController* instance;

    BridgeController();

    // Shown through the notice panel when a rewarded advert is asked for and none is ready.
    std::string noAdvertNotice = "No advert available right now";

    // `onClosed` always runs: after the advert, or at once when none is shown (at or below the
    // gate level, none ready, too soon). Returns whether one was shown.
    bool ShowIntersitialAd(std::function<void()> onClosed);
    // `onRewarded` runs only for an advert watched to the end. When none is ready the player reads
    // `noAdvertNotice`, nothing is paid and `onClosed` runs. Returns whether one was shown.
    bool ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onClosed = {});
    bool IsRewardedReady() const;
    // An analytics event named `index`, without parameters.
    void TrackingDataGame(const std::string& index);

    // Starts the review flow, then runs the action at once (before the flow has finished).
    void RateGame(std::function<void()> onRateRewarded = {});
    // Bindable extras that nothing in the game calls.
    void ShareGame(std::function<void()> onShareRewarded = {});
    void PublishHighScore(int score);
    void ShowLeaderBoard();
    void ShowFacebook(std::function<void()> onOpenFBRewarded = {});
    void ShowInstagram(std::function<void()> onInstaRewarded = {});
    void ShowTwitter(std::function<void()> onTwitterRewarded = {});
    void Moregames();
    void CheckTutComplete(bool value = false);
    void ShowWebsite();

    // Replaces the advert provider (null puts the stand-in back).
    void SetProvider(std::shared_ptr<AdvertProvider> provider);
    AdvertProvider& Provider() const { return *provider; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdvertProvider> provider;
};

}  // namespace sf
