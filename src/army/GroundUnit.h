#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

class SpriteRenderer;
using CellSprite = SpriteRenderer;
class SquadController;

// One cell of a deployment grid. A cell and the squad on it point at each other.
class GroundUnit : public ComponentOf<GroundUnit> {
public:
    static constexpr const char* kTag = "SquadPosition";

    // Idle tint: opacity 0.5 on the starter levels (1 ... 4), 0.28 later.
    void SetDefault();
    // The drop target under the finger: opaque red.
    void SetSelected();

    int ID = 0;                        // the cell index, 0 ... 48
    CellSprite* sprite = nullptr;      // the cell's marking
    Vector3 coordinate{};              // set by the scene; nothing reads it
    SquadController* squad = nullptr;  // the squad standing on the cell, or none

    void RemapReferences(const CloneMap& map) override;
};

}  // namespace sf
