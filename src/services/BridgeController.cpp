#include "services/BridgeController.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "services/AdvertProvider.h"
#include "ui/NoticeUI.h"

namespace sf {

BridgeController* BridgeController::instance = nullptr;

BridgeController::BridgeController() : provider(std::make_shared<StandInAdvertProvider>()) {}

void BridgeController::Awake() {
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
    return provider->ShowIntersitial(std::move(onClosed));
}

bool BridgeController::ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onClosed) {
    if (!provider->IsRewardedReady()) {
        if (NoticeUI* notice = NoticeUI::Instance()) notice->OnStartNotice(noAdvertNotice, eTypeNotice::None);
        if (onClosed) onClosed();
        return false;
    }
    Log::Info("=====Rewarded Show success!=====");
    return provider->ShowRewarded(std::move(onRewarded), std::move(onClosed));
}

bool BridgeController::IsRewardedReady() const {
    return provider->IsRewardedReady();
}

void BridgeController::TrackingDataGame(const std::string& index) {
    Log::Info("Analytics event: " + index);
}

void BridgeController::RateGame(std::function<void()> onRateRewarded) {
    Log::Info("Review flow requested");
    if (onRateRewarded) onRateRewarded();
}

}  // namespace sf
