/*
 * Draws one box of a level strip from values its owner passes in; it works out no level or state
 * itself. Each part is optional and skipped when null, and RemapReferences points a cloned box at
 * its own parts.
 */
#include "ui/LevelChildUI.h"

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sf {

void LevelChildUI::NameForSlot(int slot) {
    const std::string k = std::to_string(slot);
    if (lvTxt) lvTxt->gameObject().name = "lvTxt" + k;
    if (glowObj) glowObj->name = "glowObj" + k;
    if (tickObj) tickObj->name = "tickObj" + k;
    if (towerObj) towerObj->name = "towerObj" + k;
}

void LevelChildUI::SetLevelText(int lv) {
    if (lvTxt) lvTxt->text = std::to_string(lv);
}

void LevelChildUI::SetTower(bool hasTower) {
    if (towerObj) towerObj->SetActive(hasTower);
}

// The member eStateLevelUI hides the enum of the same name inside the class, hence the `enum`
// keyword here and the sf:: prefix below.
void LevelChildUI::SetState(enum eStateLevelUI state, const std::array<Color, 3>& stateLevel) {
    eStateLevelUI = state;
    // The state's number is the index, so the colours must come in the order None, Playing,
    // Complete.
    if (lvImg) lvImg->color = stateLevel[static_cast<size_t>(state)];
    // Tick and glow are set both on and off, so a box can change from any state to another without
    // a reset.
    if (tickObj) tickObj->SetActive(state == sf::eStateLevelUI::Complete);
    if (glowObj) glowObj->SetActive(state == sf::eStateLevelUI::Playing);
    // The current level stands out a little larger than its neighbours.
    const float scale = state == sf::eStateLevelUI::Playing ? kPlayingScale : 1.f;
    transform().localScale = Vector3(scale, scale, 1);
}

void LevelChildUI::RemapReferences(const CloneMap& map) {
    lvImg = map.Map(lvImg);
    lvTxt = map.Map(lvTxt);
    tickObj = map.Map(tickObj);
    glowObj = map.Map(glowObj);
    towerObj = map.Map(towerObj);
}

}  // namespace sf
