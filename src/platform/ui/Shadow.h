#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace sf {

// Draws the graphic beside it once more underneath, offset and in one colour, so labels stay
// readable over the field. An Outline draws four copies around it.
class Shadow : public ComponentOf<Shadow> {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  // canvas units
    bool useGraphicAlpha = true;    // the copy fades with the graphic

    // Offsets of the copies, drawn in this order.
    virtual int copyCount() const { return 1; }
    virtual Vector2 copyOffset(int /*index*/) const { return effectDistance; }
};

class Outline : public ComponentOf<Outline, Shadow> {
public:
    int copyCount() const override { return 4; }
    Vector2 copyOffset(int index) const override;
};

}  // namespace sf
