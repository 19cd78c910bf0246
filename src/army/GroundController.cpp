/*
 * Keeps a grid's cells, markings and colliders in parallel arrays, so one cell index reaches all
 * three. The cells must be in place before Awake, which fills the other two arrays from them and
 * leaves null where a cell is missing.
 */
#include "army/GroundController.h"

#include "army/CellSprite.h"
#include "army/GroundUnit.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace sf {

void GroundController::Awake() {
    for (int i = 0; i < kCells; ++i) {
        GroundUnit* cell = groundUnits[static_cast<size_t>(i)];
        spriteRenderers[static_cast<size_t>(i)] = cell ? cell->GetComponent<CellSprite>() : nullptr;
        boxColliders[static_cast<size_t>(i)] = cell ? cell->GetComponent<BoxCollider>() : nullptr;
    }
}

void GroundController::GenerateUnit() {
    int n = 0;
    for (Transform* row : transform().children()) {
        for (Transform* cellTransform : row->children()) {
            if (auto* cell = cellTransform->gameObject().GetComponent<GroundUnit>()) cell->ID = n;
            // Counts children without a GroundUnit too, so an ID keeps matching the place in the
            // layout.
            ++n;
        }
    }
}

bool GroundController::IsStarterCell(int index) {
    // Index 17 is row 2, column 3, and passes; 20 is column 6 and fails.
    const int column = index % kColumns;
    return index >= 0 && index <= 20 && column >= 2 && column <= 4;
}

void GroundController::RemapReferences(const CloneMap& map) {
    for (auto& cell : groundUnits) cell = map.Map(cell);
    for (auto& sprite : spriteRenderers) sprite = map.Map(sprite);
    for (auto& box : boxColliders) box = map.Map(box);
}

}  // namespace sf
