/*
 * Puts one copy at each diagonal: distance (1, -1) gives (1, -1), (-1, -1), (1, 1), (-1, 1).
 */
#include "platform/ui/Shadow.h"

namespace sf {

Vector2 Outline::copyOffset(int index) const {
    float x = index % 2 == 0 ? effectDistance.x : -effectDistance.x;
    float y = index < 2 ? effectDistance.y : -effectDistance.y;
    return {x, y};
}

}  // namespace sf
