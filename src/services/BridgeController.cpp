/*
 * Routes the screens' requests to the advert provider, the analytics log and the community pages.
 * Interstitials pass a level gate here first; rewarded adverts go to the provider whether or not
 * one is ready. The service, game and notice objects are looked up when a call needs them and may
 * be absent, in which case that step is skipped or a default is used.
 */
#include "services/BridgeController.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "services/AdvertProvider.h"
#include "services/AnalyticsLog.h"
#include "services/CommunityController.h"
#include "services/ServiceController.h"
#include "state/GameController.h"
#include "ui/NoticeUI.h"

namespace sf {

namespace {

CommunityController* Community() {
    return ServiceController::instance ? ServiceController::instance->Communnity() : nullptr;
}

void RunIfSet(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

BridgeController* BridgeController::instance = nullptr;

BridgeController::BridgeController() : provider(std::make_shared<StandInAdvertProvider>()) {}

void BridgeController::Awake() {
    // The first object to wake keeps the place. A copy destroys its whole game object and returns
    // before touching `instance`, and the check in OnDestroy then keeps the copy from clearing it.
    if (instance != nullptr && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void BridgeController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BridgeController::SetProvider(std::shared_ptr<AdvertProvider> next) {
    provider = next ? std::move(next) : std::make_shared<StandInAdvertProvider>();
}

bool BridgeController::ShowIntersitialAd(std::function<void()> onClosed) {
    const int gate = ServiceController::instance ? ServiceController::instance->levelAllowADS : 0;
    // With a gate of 3, levels 1 to 3 run the close action at once and level 4 reaches the
    // provider. Without a game controller the gate is not applied.
    if (GameController::instance && GameController::instance->LevelPlay() <= gate) {
        RunIfSet(onClosed);
        return false;
    }
    Log::Info("=====Intersitial Show success!=====");
    return provider->ShowIntersitial(std::move(onClosed));
}

bool BridgeController::ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onClosed) {
    Log::Info("=====Rewarded Show success!=====");
    // The notice does not end the call: the request still goes to the provider, which runs
    // `onClosed` when it has nothing to show.
    if (!provider->IsRewardedReady()) {
        if (NoticeUI* notice = NoticeUI::Instance()) notice->OnStartNotice(noAdvertNotice, eTypeNotice::None);
    }
    return provider->ShowRewarded(std::move(onRewarded), std::move(onClosed));
}

bool BridgeController::IsRewardedReady() const {
    return provider->IsRewardedReady();
}

void BridgeController::TrackingDataGame(const std::string& index) {
    // Without an analytics log the event still reaches the text log, worded as LogEvent words it.
    if (ServiceController::instance && ServiceController::instance->analytics) {
        ServiceController::instance->analytics->LogEvent(index);
    } else {
        Log::Info("Analytics event: " + index);
    }
}

void BridgeController::RateGame(std::function<void()> onRateRewarded) {
    Log::Info("=====Rate Success=====");
    if (CommunityController* community = Community()) community->RateGame();
    RunIfSet(onRateRewarded);
}

void BridgeController::ShareGame(std::function<void()> onShareRewarded) {
    Log::Info("=====Share Success=====");
    // The action runs before the community call here, the reverse of RateGame, and does not depend
    // on its result.
    RunIfSet(onShareRewarded);
    if (CommunityController* community = Community()) community->ShareGame();
}

void BridgeController::PublishHighScore(int score) {
    Log::Info("=====Publish Score:" + std::to_string(score) + "Success=====");
}

void BridgeController::ShowLeaderBoard() {
    Log::Info("=====Show Leaderboard success!=====");
}

void BridgeController::ShowFacebook(std::function<void()> onOpenFBRewarded) {
    Log::Info("=====Show Facebook Success=====");
    RunIfSet(onOpenFBRewarded);
    if (CommunityController* community = Community()) community->OpenFacebook();
}

void BridgeController::ShowInstagram(std::function<void()> onInstaRewarded) {
    Log::Info("=====Show Instagram Success=====");
    RunIfSet(onInstaRewarded);
    if (CommunityController* community = Community()) community->OpenInstagram();
}

void BridgeController::ShowTwitter(std::function<void()> onTwitterRewarded) {
    Log::Info("=====Show Twitter Success=====");
    RunIfSet(onTwitterRewarded);
}

void BridgeController::Moregames() {
    Log::Info("=====Show Moregames success!=====");
    if (CommunityController* community = Community()) community->OpenMoreGames();
}

void BridgeController::CheckTutComplete(bool) {
    Log::Info("=====Tuturial success!=====");
}

void BridgeController::ShowWebsite() {
    Log::Info("=====Show Website success!=====");
}

}  // namespace sf
