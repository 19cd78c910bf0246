#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/ui/TextAnchor.h"

namespace sf {

class RectTransform;

// Space kept free inside a layout's rectangle, canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children of its object (card lists, rows of buttons). The toolkit runs every
// layout before it hits or draws, so children follow additions and removals in the same frame.
// Children it places get their anchors set to the parent's top-left corner.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Positions (and, where the group controls it, sizes) the children.
    virtual void SetLayout() = 0;
    // The size the children need with padding, canvas units.
    virtual Vector2 preferredSize() = 0;

    // The children it lays out: active, with a RectTransform, not ignoring layout.
    std::vector<RectTransform*> LayoutChildren() const;
    // A child's preferred size: its LayoutElement's, a text's or image's own, else its rect size.
    static Vector2 PreferredSizeOf(RectTransform& child);

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    // Puts a child with its top-left corner at (x, -y) from the parent's top-left corner.
    static void PlaceChild(RectTransform& child, float x, float y, Vector2 size);
};

}  // namespace sf
