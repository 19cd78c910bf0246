/*
 * Lays children out in a line, with the same code for rows and columns: index 0 of a vector is x,
 * 1 is y, and `main` and `cross` choose between them. SetLayout works out the sizes and their
 * total, shares out or aligns the room left over, then places the children with a running cursor.
 * preferredSize adds up the sizes along the line, without any expansion, and takes the largest
 * across it.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace sf {

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LayoutChildren();
    if (children.empty()) return;
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    Vector2 inner = self->rect().size() - Vector2{padding.left + padding.right, padding.top + padding.bottom};

    std::vector<Vector2> sizes;
    float total = 0;
    for (RectTransform* child : children) {
        Vector2 own = child->rect().size();
        Vector2 preferred = control[0] || control[1] ? PreferredSizeOf(*child) : own;
        Vector2 size = own;
        if (control[main]) size[main] = preferred[main];
        // Across the line a controlled child fills the inner room when expanding, else takes its
        // preferred size.
        if (control[cross]) size[cross] = expand[cross] ? inner[cross] : preferred[cross];
        sizes.push_back(size);
        total += size[main];
    }
    total += spacing * static_cast<float>(children.size() - 1);
    float free = inner[main] - total;
    // Room 300 with two children of 100 and spacing 20 leaves 80, so each grows by 40 and nothing
    // is left to align.
    if (free > 0 && control[main] && expand[main]) {
        for (Vector2& s : sizes) s[main] += free / static_cast<float>(sizes.size());
        free = 0;
    }
    // Fractions from the top-left: 0 start, 0.5 middle, 1 end.
    float along[2] = {AnchorX(childAlignment), 1 - AnchorY(childAlignment)};
    // Children that do not fit make `free` negative; it counts as 0, so they begin at the near
    // edge and run over the far one.
    float cursor = std::max(free, 0.f) * along[main];
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 pos;
        pos[main] = cursor;
        // Not held at 0, unlike the cursor: a centred child larger than the room sticks out
        // equally on both sides.
        pos[cross] = (inner[cross] - sizes[i][cross]) * along[cross];
        PlaceChild(*children[i], padding.left + pos.x, padding.top + pos.y, sizes[i]);
        cursor += sizes[i][main] + spacing;
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::preferredSize() {
    auto children = LayoutChildren();
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    bool control[2] = {childControlWidth, childControlHeight};
    Vector2 size;
    for (RectTransform* child : children) {
        Vector2 own = child->rect().size();
        Vector2 preferred = PreferredSizeOf(*child);
        Vector2 s{control[0] ? preferred.x : own.x, control[1] ? preferred.y : own.y};
        size[main] += s[main];
        size[cross] = std::max(size[cross], s[cross]);
    }
    if (!children.empty()) size[main] += spacing * static_cast<float>(children.size() - 1);
    return size + Vector2{padding.left + padding.right, padding.top + padding.bottom};
}

}  // namespace sf
