/*
 * Loads and shows interstitial and rewarded adverts and runs the caller's callbacks when they end.
 * The network reports into a mutex-guarded inbox from whatever thread it uses. Update empties the
 * inbox on the main thread, where reports set flags and counters and start reloads, and the later
 * steps schedule retries and run callbacks. A show call that returns false has already run its
 * close callback; one that returns true leaves the outcome to a later Update.
 */
#include "services/AdmobController.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PlayerPrefs.h"

namespace sf {

// The network's reports, queued from whatever thread they come on and taken by the main thread.
class AdvertInbox : public AdvertEvents {
public:
    struct Report {
        enum class Type { Loaded, FailedToLoad, EarnedReward, Closed } type;
        AdvertKind kind = AdvertKind::Interstitial;
        std::string message;
    };

    void OnAdvertLoaded(AdvertKind kind) override { Add({Report::Type::Loaded, kind, {}}); }
    void OnAdvertFailedToLoad(AdvertKind kind, const std::string& message) override {
        Add({Report::Type::FailedToLoad, kind, message});
    }
    void OnUserEarnedReward() override { Add({Report::Type::EarnedReward, AdvertKind::Rewarded, {}}); }
    void OnAdvertClosed(AdvertKind kind) override { Add({Report::Type::Closed, kind, {}}); }

    // Empties the queue in one swap, so the lock is not held while the reports are handled and the
    // network's threads can go on adding.
    std::vector<Report> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(reports_, {});
    }

private:
    void Add(Report report) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    }

    std::mutex mutex_;
    std::vector<Report> reports_;
};

// These names must match the strings that StepRetries passes to Invoke.
AdmobController::AdmobController() {
    RegisterMethod("LoadInterstitial", &AdmobController::LoadInterstitial);
    RegisterMethod("LoadRewardedVideo", &AdmobController::LoadRewardedVideo);
}

float AdmobController::TimeShowAdDefault() const {
    return prefs ? prefs->GetFloat(kTimeShowAdDefaultKey, kDefaultTimeShowAd) : kDefaultTimeShowAd;
}

int AdmobController::OpenAdsOnAwake() const {
    return prefs ? prefs->GetInt(kOpenAdsOnAwakeKey, 0) : 0;
}

bool AdmobController::HasSavedAdsData() const {
    return prefs && prefs->HasKey(kTimeShowAdDefaultKey) && prefs->HasKey(kOpenAdsOnAwakeKey);
}

// Also restarts the interstitial interval, even when there are no prefs to save to.
void AdmobController::SetAdsData(float timeIntersitialDefault, int openAdsOnAwake) {
    if (prefs) {
        prefs->SetFloat(kTimeShowAdDefaultKey, timeIntersitialDefault);
        prefs->SetInt(kOpenAdsOnAwakeKey, openAdsOnAwake);
    }
    lastTimeShowAds = Time::time();
}

void AdmobController::Start() {
    InitializeAds();
}

void AdmobController::OnDestroy() {
    // Stops the network's worker before the inbox and the actions go.
    CancelInvoke();
    network.reset();
}

void AdmobController::InitializeAds() {
    Log::Info("Admob: -" + bannerId + "-" + interstitialId + "-" + rewardedVideoId + "-" + nativeId);
    if (initialized || !network) return;
    // The inbox is made first because the network may report as soon as it is initialised. Without
    // a network the method has already returned with `initialized` still false, so a later call
    // can do the set-up.
    inbox = std::make_shared<AdvertInbox>();
    network->Initialize(inbox);
    initialized = true;
    Log::Info("Adapter: " + network->Name() + " is initialized.");
    if (!interstitialId.empty()) LoadInterstitial();
    if (!rewardedVideoId.empty()) LoadRewardedVideo();
}

void AdmobController::LoadInterstitial() {
    if (network) network->Load(AdvertKind::Interstitial);
}

void AdmobController::LoadRewardedVideo() {
    Log::Info("Admob Start Loading Rewarded Video");
    if (network) network->Load(AdvertKind::Rewarded);
}

bool AdmobController::IsInterstitialAvailable() const {
    return network && network->IsLoaded(AdvertKind::Interstitial);
}

bool AdmobController::IsRewardVideoAvailable() const {
    return network && network->IsLoaded(AdvertKind::Rewarded);
}

// An empty action is skipped. As the slot is cleared before the call, the action may itself start
// another advert and store a new callback there.
void AdmobController::Run(std::function<void()>& action) {
    // Taken before it runs: an outcome reported twice must not start a battle twice.
    if (std::function<void()> once = std::exchange(action, nullptr)) once();
}

// Decides whether an interstitial may appear now. With an interval of 60 and 20 seconds passed,
// the answer is yes only if none has been shown yet and the saved open-on-awake value is 1; after
// the first one, the full 60 seconds must pass.
bool AdmobController::isCheckTimeShowInter() {
    const float interval = TimeShowAdDefault();
    Log::Info("timeShowAdsFinal   " + std::to_string(interval));
    if (Time::time() - lastTimeShowAds >= interval) return true;
    if (startShow) return false;
    return OpenAdsOnAwake() == 1;
}

bool AdmobController::ShowIntersitial(std::function<void()> onCloseEvent) {
    onIntersitialClose = std::move(onCloseEvent);
    if (!IsInterstitialAvailable()) {
        Log::Info("Admob Interstitial is not ready yet");
        Run(onIntersitialClose);
        return false;
    }
    if (isCheckTimeShowInter()) {
        Log::Info("Admob Show Interstitial");
        // The network can still refuse here. The callback then runs at once, so the caller's flow
        // goes on without an advert.
        if (network->Show(AdvertKind::Interstitial)) {
            startShow = true;
            return true;
        }
        Run(onIntersitialClose);
        return false;
    }
    Log::Info("Time delay:" + std::to_string(Time::time() - lastTimeShowAds));
    Run(onIntersitialClose);
    return false;
}

bool AdmobController::ShowRewarded(std::function<void()> onCompletedEvent, std::function<void()> onCloseEvent) {
    onRewardedComplete = std::move(onCompletedEvent);
    onRewardClose = std::move(onCloseEvent);
    // A reward belongs to the advert it was earned on: nothing left over pays this one.
    isrewardcompleted = false;
    isrewardclose = false;
    waitingForLateReward = false;
    if (IsRewardVideoAvailable() && network->Show(AdvertKind::Rewarded)) {
        Log::Info("Admob Show Rewarded Video");
        rewardedShowing = true;
        return true;
    }
    Log::Info("Reward based video ad is not ready yet");
    // Dropped before the close callback runs, so a stray reward report cannot pay for an advert
    // that was not shown.
    onRewardedComplete = nullptr;
    Run(onRewardClose);
    return false;
}

void AdmobController::Update() {
    HandleNetworkReports();
    // Reloads wait for the network; outcomes never do, or an advert closed offline would leave its
    // caller (fight, next) waiting forever.
    if (Reachability::IsReachable()) StepRetries();
    StepOutcomes();
}

void AdmobController::HandleNetworkReports() {
    if (!inbox || !network) return;
    network->Settle();
    using Type = AdvertInbox::Report::Type;
    for (const AdvertInbox::Report& report : inbox->Take()) {
        const bool inter = report.kind == AdvertKind::Interstitial;
        switch (report.type) {
            case Type::Loaded:
                (inter ? currentRetryInterstitial : currentRetryRewardedVideo) = 0;
                break;
            case Type::FailedToLoad: {
                Log::Info(inter ? "HandleFailedToReceiveAd event received with message: " + report.message
                                : "HandleRewardedAdFailedToShow event received with message: " + report.message);
                // The count rises with each failure that asks for a retry and returns to 0 on a
                // successful load. At maxRetryCount a failure no longer asks for another.
                int& retries = inter ? currentRetryInterstitial : currentRetryRewardedVideo;
                if (isLoadToFaild && retries < maxRetryCount) {
                    (inter ? interstitialFailedToLoad : rewardedVideoFailedToLoad) = true;
                    ++retries;
                }
                break;
            }
            case Type::EarnedReward:
                Log::Info("Admob RewardedVideoWatched");
                // Only noted here. StepOutcomes acts after the whole batch is read, so a reward
                // and a close arriving together give the same result in either order.
                isrewardcompleted = true;
                break;
            case Type::Closed:
                if (inter) {
                    Log::Info("Admob Reload Interstitial");
                    isinterstitialclosed = true;
                    // Read here, on the main thread: the clock is the main thread's.
                    lastTimeShowAds = Time::time();
                    LoadInterstitial();
                } else {
                    Log::Info("Admob OnAdClosed");
                    isrewardclose = true;
                    LoadRewardedVideo();
                }
                break;
        }
    }
}

void AdmobController::StepRetries() {
    // Doubles the wait with each failure. The count was already raised, so the first retry waits 2
    // seconds, the second 4, and from the sixth on it stays at 64. While offline the flags stay
    // set, and the retry is scheduled once the network is reachable.
    auto delay = [](int retries) { return std::pow(2.f, static_cast<float>(std::min(6, retries))); };
    if (interstitialFailedToLoad) {
        interstitialFailedToLoad = false;
        Invoke("LoadInterstitial", delay(currentRetryInterstitial));
    }
    if (rewardedVideoFailedToLoad) {
        rewardedVideoFailedToLoad = false;
        Invoke("LoadRewardedVideo", delay(currentRetryRewardedVideo));
    }
}

void AdmobController::StepOutcomes() {
    if (isinterstitialclosed) {
        isinterstitialclosed = false;
        Run(onIntersitialClose);
    }
    if (isrewardclose) {
        isrewardclose = false;
        rewardedShowing = false;
        if (isrewardcompleted) {
            PayReward();
        } else {
            // Closed without a reward so far. The report may still be on its way, so the close
            // callback is held back for kLateRewardSeconds. Unscaled time keeps the wait running
            // while the game's time scale is 0.
            waitingForLateReward = true;
            lateRewardDeadline = Time::unscaledTime() + kLateRewardSeconds;
        }
    } else if (isrewardcompleted && !rewardedShowing && onRewardedComplete) {
        // Reported after the close: still this advert's reward.
        PayReward();
    }
    // Checked after the late reward above, so a reward that arrives in the same frame as the
    // deadline is still paid.
    if (waitingForLateReward && Time::unscaledTime() >= lateRewardDeadline) {
        waitingForLateReward = false;
        Run(onRewardClose);
    }
}

void AdmobController::PayReward() {
    isrewardcompleted = false;
    waitingForLateReward = false;
    // The reward replaces the close callback, so the deadline has nothing left to run.
    onRewardClose = nullptr;
    if (onRewardedComplete) {
        // A rewarded advert also restarts the interstitial interval, so the two do not follow each
        // other closely.
        lastTimeShowAds = Time::time();
        Run(onRewardedComplete);
    }
}

}  // namespace sf
