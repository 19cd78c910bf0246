/*
 * Fills and opens the panel that announces a soldier kind, and on the back button closes it and
 * may point the tutorial hand at the roll button. The opening takes the kind's name and colour
 * from the controller's data and its pictures from the lists shared by UIManager, and records the
 * unlock once the panel is active. The closing compares the player's gold with the price of the
 * next roll, so the hand appears only when that roll can be paid.
 */
#include "ui/UnlockSoldierUI.h"

#include <algorithm>
#include <vector>

#include "army/KindUnlock.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/SaveBatch.h"
#include "platform/storage/SaveStores.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"
#include "ui/TutorialUI.h"
#include "ui/UIManager.h"

namespace sf {

UnlockSoldierUI* UnlockSoldierUI::instance = nullptr;

UnlockSoldierUI* UnlockSoldierUI::Instance() {
    // Looked up each time: a panel never shown is destroyed without OnDestroy, so a cached
    // pointer could outlive its scene.
    const UIManager* shell = UIManager::instance;
    instance = shell && shell->unlockSoldierPanel ? shell->unlockSoldierPanel->GetComponent<UnlockSoldierUI>() : nullptr;
    return instance;
}

void UnlockSoldierUI::OnDestroy() {
    // Instance() may have moved the pointer to another panel by now, so only the object it still
    // names clears it.
    if (instance == this) instance = nullptr;
}

void UnlockSoldierUI::RemapReferences(const CloneMap& map) {
    qualityImg = map.Map(qualityImg);
    soldierImg = map.Map(soldierImg);
    nameSoldierTxt = map.Map(nameSoldierTxt);
}

void UnlockSoldierUI::OnStart(int idSoldier) {
    GameController* controller = GameController::instance;
    const UIManager* shell = UIManager::instance;
    // The kind is an index into dataCharacters. A value outside it, or missing data, leaves the
    // panel closed and unlocks nothing.
    if (!controller || !controller->scriptableInfoGeneralSoldier || idSoldier < 0 ||
        idSoldier >= static_cast<int>(controller->scriptableInfoGeneralSoldier->dataCharacters.size()))
        return;
    const auto kind = static_cast<size_t>(idSoldier);
    const DataCharacter& info = controller->GetInfoSoldier(idSoldier);
    // A kind without a portrait keeps the picture already there; the panel still opens and the
    // unlock still goes through.
    if (shell && soldierImg && kind < shell->soldiers.size()) {
        soldierImg->sprite = shell->soldiers[kind];
        soldierImg->SetNativeSize();
    }
    const auto colour = static_cast<size_t>(info.ColorSoldier);
    if (shell && qualityImg && colour < shell->qualities.size()) qualityImg->sprite = shell->qualities[colour];
    if (nameSoldierTxt) nameSoldierTxt->text = info.name;
    gameObject().SetActive(true);

    KindUnlock::Unlock(*controller, idSoldier);
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) sound->PlayAudioEffect(sound->unlockSoldier);
}

void UnlockSoldierUI::PressedBackBtn() {
    gameObject().SetActive(false);
    const GameController* controller = GameController::instance;
    UIManager* shell = UIManager::instance;
    if (!controller || !shell || !shell->rollCardBtn || !controller->scriptableDataGoldRoll) return;
    const std::vector<int>& prices = controller->scriptableDataGoldRoll->gold.gold;
    if (prices.empty()) return;
    // The number of cards bought picks the price. With prices 10, 20, 30, one card bought gives
    // 20, while three or more, or a negative count, give the last price, 30.
    const int bought = controller->AmountRollCard();
    const int price = bought >= 0 && bought < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(bought)]
                                                                             : prices.back();
    if (controller->Gold() < price) return;
    if (TutorialUI* tutorial = TutorialUI::Instance()) {
        if (const auto* rect = shell->rollCardBtn->gameObject().GetComponent<RectTransform>()) {
            const Vector2 at = rect->position();
            tutorial->OnStartHandTutorial(Vector3(at.x, at.y, 0));
        }
    }
}

}  // namespace sf
