/*
 * Lets the player light a row of stars and confirm or dismiss the panel. A press on a star sets
 * `index`, and LightStars redraws the row from it; OK passes a finishing step to BridgeController,
 * while close skips that. Both ways out hide the panel and store the same rate value.
 */
#include "ui/RateUI.h"

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/PointerEventData.h"
#include "services/BridgeController.h"
#include "state/GameController.h"
#include "ui/UIManager.h"

namespace sf {

RateUI* RateUI::instance = nullptr;

RateUI* RateUI::Instance() {
    // Looked up each time: a panel never shown is destroyed without OnDestroy, so a cached
    // pointer could outlive its scene.
    const UIManager* shell = UIManager::instance;
    instance = shell && shell->ratePanel ? shell->ratePanel->GetComponent<RateUI>() : nullptr;
    return instance;
}

void RateUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RateUI::RemapReferences(const CloneMap& map) {
    for (auto& star : stars) star = map.Map(star);
    curTf = curTf ? map.Map(curTf) : nullptr;
}

void RateUI::OnStart() {
    if (BridgeController::instance) BridgeController::instance->RateGame();
    gameObject().SetActive(true);
    LightStars();
}

void RateUI::OnPointerDown(PointerEventData& eventData) {
    GameObject* hit = eventData.rawPointerPress;
    // Presses on anything without the star tag leave the choice as it was.
    if (!hit || !hit->CompareTag(kStarTag)) return;
    curTf = &hit->transform();
    // The place among the siblings serves as the index into `stars`, so the star objects must be
    // their parent's first children, in list order.
    index = curTf->GetSiblingIndex();
    LightStars();
}

void RateUI::LightStars() {
    // Index 2 lights entries 0, 1 and 2; a negative index lights none.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) <= index);
}

void RateUI::PressedOkBtn() {
    // Copied now, so the tracked value is the one at the press even if `index` changes before
    // `rated` runs.
    const int lit = index;
    auto rated = [this, lit] {
        gameObject().SetActive(false);
        if (GameController::instance) GameController::instance->SetRate(1);
        if (BridgeController::instance)
            BridgeController::instance->TrackingDataGame("Rate_" + std::to_string(lit) + "_star");
    };
    if (BridgeController::instance) {
        BridgeController::instance->RateGame(rated);
    } else {
        // Without a bridge the step runs directly, so the panel still closes and the rate is still
        // stored.
        rated();
    }
}

void RateUI::PressedCloseBtn() {
    gameObject().SetActive(false);
    if (GameController::instance) GameController::instance->SetRate(1);
}

}  // namespace sf
