#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class MeshRenderer;

// Slides the texture of its object's mesh along with game time (water, flags, conveyor marks).
class ScrollTexture : public ComponentOf<ScrollTexture> {
public:
    float scrollX = 0;  // texture offset per second of game time
    float scrollY = 0;
    MeshRenderer* rend = nullptr;  // taken from the object at start

    void RemapReferences(const CloneMap& map) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace sf
