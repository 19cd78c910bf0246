/*
 * Computes the overlap by taking the inner edges; if they cross, the far edge collapses onto the
 * near one.
 */
#include "platform/ui/Rect.h"

#include <algorithm>

namespace sf {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace sf
