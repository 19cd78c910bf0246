#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ComponentOf.h"
#include "services/AdvertNetwork.h"

namespace sf {

class AdvertInbox;
class PlayerPrefs;

// Loads adverts through the advert network, keeps the interval between interstitials and runs the
// callers' actions once the network reports the outcome. The network may report from any thread;
// its reports are queued and carried out here, in the per-frame step on the main thread. Times are
// game time (Time::time), so tests step frames instead of sleeping.
class AdmobController : public ComponentOf<AdmobController> {
public:
    static constexpr int maxRetryCount = 10;
    // Saved keys of the remote gate values (plain preference store).
    static constexpr const char* kTimeShowAdDefaultKey = "TimeShowAdDefault";
    static constexpr const char* kOpenAdsOnAwakeKey = "OpenAdsOnAwake";
    static constexpr float kDefaultTimeShowAd = 45;
    // Real seconds a close without reward waits for a reward reported late, before it counts as a
    // skip.
    static constexpr float kLateRewardSeconds = 1;

    AdmobController();

    // Settings of the build.
    std::string bannerId, interstitialId, rewardedVideoId, nativeId;
    bool isLoadToFaild = true;  // retry failed loads at all

    std::function<void()> onRewardedComplete;
    std::function<void()> onRewardClose;
    std::function<void()> onIntersitialClose;
    // Game time when the last interstitial closed, the last reward was paid or the configuration was
    // applied.
    float lastTimeShowAds = 0;
    bool isinterstitialclosed = false, isrewardclose = false, isrewardcompleted = false;
    bool initialized = false;
    int currentRetryRewardedVideo = 0, currentRetryInterstitial = 0;
    bool interstitialFailedToLoad = false, rewardedVideoFailedToLoad = false;
    bool startShow = false;  // an interstitial was shown since the app started

    // Set by the scene before the controller starts.
    PlayerPrefs* prefs = nullptr;
    std::shared_ptr<AdvertNetwork> network;

    // Saved; 45 and 0 until a configuration set them.
    float TimeShowAdDefault() const;
    int OpenAdsOnAwake() const;
    bool HasSavedAdsData() const;

    void InitializeAds();
    // `onCloseEvent` runs once: when the interstitial closes, or at once when none is shown.
    bool ShowIntersitial(std::function<void()> onCloseEvent);
    // `onCompletedEvent` runs once, only for an advert watched to the end (even when the network
    // reports the reward after the close); `onCloseEvent` when it closed without reward or could not
    // be shown.
    bool ShowRewarded(std::function<void()> onCompletedEvent, std::function<void()> onCloseEvent);
    bool isCheckTimeShowInter();
    // Saves both gate values and restarts the interval.
    void SetAdsData(float timeIntersitialDefault, int openAdsOnAwake);
    void LoadInterstitial();
    void LoadRewardedVideo();
    bool IsInterstitialAvailable() const;
    bool IsRewardVideoAvailable() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleNetworkReports();
    void StepRetries();
    void StepOutcomes();
    void PayReward();
    static void Run(std::function<void()>& action);

    std::shared_ptr<AdvertInbox> inbox;
    bool rewardedShowing = false;  // a rewarded advert is on screen; its reward waits for the close
    // A rewarded advert closed without its reward yet: its close action waits until this real time.
    bool waitingForLateReward = false;
    float lateRewardDeadline = 0;
};

}  // namespace sf
