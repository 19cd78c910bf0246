#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/ui/Rect.h"

namespace sf {

class GameObject;

// Clips everything below it to its rectangle on screen, for drawing and for hits (scroll views).
class RectMask2D : public ComponentOf<RectMask2D> {
public:
    // Screen rectangle of the object's rect.
    Rect screenClip() const;
    // The intersection of the enabled masks on `object` and above it; false when there is none.
    static bool ClipFor(const GameObject& object, Rect& clip);
};

}  // namespace sf
