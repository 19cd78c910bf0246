/*
 * Tints a cell's marking for its idle and targeted states, and does nothing when the cell has no
 * marking.
 */
#include "army/GroundUnit.h"

#include "army/CellSprite.h"
#include "battle/SquadController.h"
#include "platform/engine/CloneMap.h"
#include "state/GameController.h"

namespace sf {

void GroundUnit::SetDefault() {
    if (!sprite) return;
    // Without a controller the level is unknown and the fainter later tint applies.
    const bool starter = GameController::instance && GameController::instance->LevelPlay() < 5;
    sprite->color = Color(1, 1, 1, starter ? 0.5f : 0.28f);
}

void GroundUnit::SetSelected() {
    if (sprite) sprite->color = Color(1, 0, 0, 1);
}

void GroundUnit::RemapReferences(const CloneMap& map) {
    sprite = map.Map(sprite);
    squad = map.Map(squad);
}

}  // namespace sf
