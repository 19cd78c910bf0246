#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class GameObject;

// Fades, locks or lets hits through a whole sub-tree of the interface (panels that pop in).
// Effects multiply down through nested groups unless a group ignores its parents.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;    // false: selectables below do not react
    bool blocksRaycasts = true;  // false: graphics below are not hit
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on the object and above it.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
};

}  // namespace sf
