/*
 * Keeps the enabled canvases in one shared list and works out the area they lay out in. OnEnable
 * and OnDisable maintain the list, and RootCanvasesInDrawOrder filters and sorts a copy of it.
 * Sizes are read from Screen on each call, so nothing here needs a resize notice.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/camera/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace sf {
namespace {

// Enabled canvases in the order they were enabled (the tie-break of equal sorting orders).
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

}  // namespace

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler) return 1;
    Vector2 px = pixelSize();
    return scaler->ScaleFor(px.x, px.y);
}

Vector2 Canvas::pixelSize() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Canvas::canvasRect() const {
    Vector2 px = pixelSize();
    float s = scaleFactor();
    // A 540 x 960 screen at scale 0.5 gives 1080 x 1920 canvas units.
    return {0, 0, px.x / s, px.y / s};
}

bool Canvas::isRootCanvas() const {
    // A disabled Canvas above counts too, so a canvas below it is not a root.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : EnabledCanvases()) {
        if (c->isRootCanvas() && c->rectTransform()) roots.push_back(c);
    }
    // stable_sort keeps the enable order among equal sortingOrder values; a plain sort could swap
    // them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
}

}  // namespace sf
