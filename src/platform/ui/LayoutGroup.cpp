/*
 * Holds what the layouts share: which children take part, how large each would like to be, and how
 * one is put at a place measured from the parent's top-left corner. Children keep their order
 * under the transform, which is the order the layouts fill in.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sf {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    for (const Transform* t : transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeSelf()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        const auto* element = child.GetComponent<LayoutElement>();
        if (element && element->enabled() && element->ignoreLayout) continue;
        children.push_back(rt);
    }
    return children;
}

Vector2 LayoutGroup::PreferredSizeOf(RectTransform& child) {
    Vector2 size = child.rect().size();
    GameObject& o = child.gameObject();
    // A text wins over an image on the same object, and a disabled one does not count.
    if (auto* text = o.GetComponent<Text>(); text && text->enabled()) {
        size = {text->preferredWidth(), text->preferredHeight()};
    } else if (auto* image = o.GetComponent<Image>(); image && image->enabled() && image->sprite) {
        size = image->sprite->nativeSize();
    }
    if (auto* element = o.GetComponent<LayoutElement>(); element && element->enabled()) {
        // Each axis is overridden separately; 0 is a real size, a negative value keeps the one
        // found above.
        if (element->preferredWidth >= 0) size.x = element->preferredWidth;
        if (element->preferredHeight >= 0) size.y = element->preferredHeight;
    }
    return size;
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, Vector2 size) {
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // Positions the pivot, y up: x 10, y 20, size 100 x 40 and a centred pivot give (60, -40).
    child.anchoredPosition = {x + size.x * child.pivot.x, -y - size.y * (1 - child.pivot.y)};
}

}  // namespace sf
