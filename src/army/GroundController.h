#pragma once

#include <array>

#include "platform/engine/ComponentOf.h"

namespace sf {

class BoxCollider;
class SpriteRenderer;
using CellSprite = SpriteRenderer;
class GroundUnit;

// One side's deployment grid: 7 rows of 7 cells, index = row x 7 + column.
class GroundController : public ComponentOf<GroundController> {
public:
    static constexpr int kColumns = 7;
    static constexpr int kCells = 49;

    // Numbers the cells under the root row by row (children of the root are rows, theirs cells).
    // A layout tool; nothing calls it at run time.
    void GenerateUnit();
    // Usable on campaign levels 1 ... 4: the centre three cells of rows 0 ... 2.
    static bool IsStarterCell(int index);

    std::array<GroundUnit*, kCells> groundUnits{};      // element i is cell i, set by the scene
    std::array<CellSprite*, kCells> spriteRenderers{};  // looked up from the cells when created
    std::array<BoxCollider*, kCells> boxColliders{};    // looked up from the cells when created

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace sf
