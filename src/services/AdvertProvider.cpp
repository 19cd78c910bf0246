#include "services/AdvertProvider.h"

namespace sf {

bool StandInAdvertProvider::ShowIntersitial(std::function<void()> onClosed) {
    if (onClosed) onClosed();
    return false;
}

bool StandInAdvertProvider::ShowRewarded(std::function<void()>, std::function<void()> onClosed) {
    if (onClosed) onClosed();
    return false;
}

}  // namespace sf
