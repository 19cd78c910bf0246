#pragma once

#include <functional>

namespace sf {

// What the advert gateway hands its requests to: the advert controller in the game
// (AdmobAdvertProvider), StandInAdvertProvider where there is none. Actions run on the main thread.
class AdvertProvider {
public:
    virtual ~AdvertProvider() = default;

    // Shows an interstitial; `onClosed` runs when it closes, or at once when none is shown.
    // Returns whether one was shown.
    virtual bool ShowIntersitial(std::function<void()> onClosed) = 0;
    // Shows a rewarded advert: `onRewarded` only for one watched to the end, `onClosed` when it
    // closes without reward or cannot be shown. Returns whether one was shown.
    virtual bool ShowRewarded(std::function<void()> onRewarded, std::function<void()> onClosed) = 0;
    virtual bool IsRewardedReady() const = 0;
};

// No advert network: an interstitial closes at once, a rewarded advert is never ready.
class StandInAdvertProvider : public AdvertProvider {
public:
    bool ShowIntersitial(std::function<void()> onClosed) override;
    bool ShowRewarded(std::function<void()> onRewarded, std::function<void()> onClosed) override;
    bool IsRewardedReady() const override { return false; }
};

class AdmobController;

// The advert controller behind the gateway.
class AdmobAdvertProvider : public AdvertProvider {
public:
    explicit AdmobAdvertProvider(AdmobController& controller) : controller_(controller) {}
    bool ShowIntersitial(std::function<void()> onClosed) override;
    bool ShowRewarded(std::function<void()> onRewarded, std::function<void()> onClosed) override;
    bool IsRewardedReady() const override;

private:
    AdmobController& controller_;
};

}  // namespace sf
