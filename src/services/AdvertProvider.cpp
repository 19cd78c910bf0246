#include "services/AdvertProvider.h"

#include "services/AdmobController.h"

namespace sf {

bool StandInAdvertProvider::ShowIntersitial(std::function<void()> onClosed) {
    if (onClosed) onClosed();
    return false;
}

// The reward action is ignored, so nothing is paid.
bool StandInAdvertProvider::ShowRewarded(std::function<void()>, std::function<void()> onClosed) {
    if (onClosed) onClosed();
    return false;
}

bool AdmobAdvertProvider::ShowIntersitial(std::function<void()> onClosed) {
    return controller_.ShowIntersitial(std::move(onClosed));
}

bool AdmobAdvertProvider::ShowRewarded(std::function<void()> onRewarded, std::function<void()> onClosed) {
    return controller_.ShowRewarded(std::move(onRewarded), std::move(onClosed));
}

bool AdmobAdvertProvider::IsRewardedReady() const {
    return controller_.IsRewardVideoAvailable();
}

}  // namespace sf
