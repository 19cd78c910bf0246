#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

// The shop: free gold for a rewarded advert.
class ShopUI : public ComponentOf<ShopUI> {
public:
    static ShopUI* instance;
    // The behaviour on UIManager's shopPanel.
    static ShopUI* Instance();

    static constexpr int kFreeGold = 3000;

    void OnStart();
    void PressedBackBtn();
    void PressedWatchAds();

protected:
    void OnDestroy() override;
};

}  // namespace sf
