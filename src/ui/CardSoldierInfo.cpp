/*
 * Fills one entry of the troop guide from a kind's index. SetDataCard gets frame and portrait
 * through CardSoldierUI::ShowKind, so guide and barrack draw a kind alike, then reads the name
 * from the kinds table held by GameController.
 */
#include "ui/CardSoldierInfo.h"

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameController.h"
#include "ui/CardSoldierUI.h"

namespace sf {

void CardSoldierInfo::SetDataCard(int id, bool isLock) {
    idSoldier = id;
    CardSoldierUI::ShowKind(id, qualityImg, soldierImg);
    const GameController* controller = GameController::instance;
    if (nameSoldier && controller && controller->scriptableInfoGeneralSoldier) {
        const auto& kinds = controller->scriptableInfoGeneralSoldier->dataCharacters;
        // A negative index or one past the table leaves the previous name standing, just as
        // ShowKind leaves the previous pictures.
        if (id >= 0 && static_cast<size_t>(id) < kinds.size()) nameSoldier->text = kinds[static_cast<size_t>(id)].name;
    }
    // SetActive runs when the state really changes, so refilling the entry costs nothing here.
    if (lockObj && lockObj->activeSelf() != isLock) lockObj->SetActive(isLock);
}

void CardSoldierInfo::NameForKind(int kind) {
    const std::string k = std::to_string(kind);
    gameObject().name = "kind" + k;
    if (qualityImg) qualityImg->gameObject().name = "kindFrame" + k;
    if (lockObj) lockObj->name = "lockObj" + k;
    if (nameSoldier) nameSoldier->gameObject().name = "nameSoldier" + k;
}

void CardSoldierInfo::RemapReferences(const CloneMap& map) {
    qualityImg = map.Map(qualityImg);
    soldierImg = map.Map(soldierImg);
    lockObj = map.Map(lockObj);
    nameSoldier = map.Map(nameSoldier);
}

}  // namespace sf
