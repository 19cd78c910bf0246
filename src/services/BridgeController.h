#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

class AdvertProvider;

// The one gateway the screens use for adverts and analytics. It survives scene loads; a later copy
// removes itself. Which advert network serves is the provider's business (the stand-in by default),
// so replacing it does not touch the screens.
class BridgeController : public ComponentOf<BridgeController> {
public:
    static BridgeController* instance;

    BridgeController();

    // Shown through the notice panel when a rewarded advert is asked for and none is ready.
    std::string noAdvertNotice = "No advert available right now";

    // `onClosed` always runs: after the advert, or at once when none is shown. Returns whether one
    // was shown.
    bool ShowIntersitialAd(std::function<void()> onClosed);
    // `onRewarded` runs only for an advert watched to the end. When none is ready the player reads
    // `noAdvertNotice`, nothing is paid and `onClosed` runs. Returns whether one was shown.
    bool ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onClosed = {});
    bool IsRewardedReady() const;
    // An analytics event named `index`, without parameters; written to the engine's log for now.
    void TrackingDataGame(const std::string& index);
    // Starts the platform's review flow (written to the engine's log for now), then runs
    // `onRateRewarded` at once, if given.
    void RateGame(std::function<void()> onRateRewarded = {});

    // Replaces the advert network (null puts the stand-in back).
    void SetProvider(std::shared_ptr<AdvertProvider> provider);
    AdvertProvider& Provider() const { return *provider; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdvertProvider> provider;
};

}  // namespace sf
