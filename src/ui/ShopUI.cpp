#include "ui/ShopUI.h"

#include "platform/engine/GameObject.h"
#include "services/BridgeController.h"
#include "ui/EconomyUI.h"
#include "ui/UIManager.h"

namespace sf {

ShopUI* ShopUI::instance = nullptr;

ShopUI* ShopUI::Instance() {
    // Looked up each time: a panel never shown is destroyed without OnDestroy, so a cached
    // pointer could outlive its scene.
    const UIManager* shell = UIManager::instance;
    instance = shell && shell->shopPanel ? shell->shopPanel->GetComponent<ShopUI>() : nullptr;
    return instance;
}

void ShopUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ShopUI::OnStart() {
    gameObject().SetActive(true);
}

void ShopUI::PressedBackBtn() {
    gameObject().SetActive(false);
}

void ShopUI::PressedWatchAds() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) return;
    bridge->TrackingDataGame("Gold_Ads_Shop");
    // Paid once per advert watched to the end; counted up with the gold sound, without coins.
    bridge->ShowRewardedAd([] {
        if (EconomyUI* economy = EconomyUI::Instance()) {
            economy->AddGold(kFreeGold, true);
        } else {
            UIManager::PayGold(kFreeGold);
        }
    });
}

}  // namespace sf
