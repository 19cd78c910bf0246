#pragma once

namespace sf {

class GameObject;
class Graphic;

// One graphic under a screen point.
struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    int sortingOrder = 0;  // of its root canvas
    int depth = 0;         // drawing position within the canvas: higher is on top
};

}  // namespace sf
