/*
 * Resizes the rectangle on the chosen axes to the preferred size of an enabled layout group beside
 * it, or else of the rectangle itself.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace sf {

void ContentSizeFitter::Fit() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
    Vector2 preferred;
    auto* group = GetComponent<LayoutGroup>();
    if (group && group->enabled())
        preferred = group->preferredSize();
    else
        preferred = LayoutGroup::PreferredSizeOf(*rt);
    // Both axes use the one measurement above, taken before either is resized.
    if (horizontalFit == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    if (verticalFit == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
}

}  // namespace sf
