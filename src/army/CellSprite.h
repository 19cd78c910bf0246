#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Color.h"

namespace sf {

// The tint of a cell's marking on the ground. Stands in for a sprite renderer until the renderer
// exists; the grid only ever sets its colour.
class CellSprite : public ComponentOf<CellSprite, Component> {
public:
    Color color{1, 1, 1, 1};
};

}  // namespace sf
