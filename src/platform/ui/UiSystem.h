#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/RaycastResult.h"

namespace sf {

class DrawList2D;
class GameObject;
class RectTransform;
class Scene;

// The toolkit's passes over the enabled root canvases: layout, hit tests and drawing. Plain code,
// no GPU: the renderer draws the list this fills.
class UiSystem {
public:
    // Appends every canvas, lowest sortingOrder first, each in hierarchy order: images, texts and
    // their shadows, with CanvasGroup alpha and RectMask2D clipping applied. Runs the layouts first.
    static void BuildDrawList(DrawList2D& out);
    // Graphics that take hits under a screen point, topmost first. Runs the layouts first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // Runs the content size fitters and layout groups of every enabled canvas.
    static void UpdateLayout();

    // A new interface object with a RectTransform, the last child of `parent` (in its scene), or a
    // root of `scene` (the active scene when null).
    static GameObject* CreateObject(std::string name, RectTransform* parent, Scene* scene = nullptr);
};

}  // namespace sf
