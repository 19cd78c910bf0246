#pragma once

#include <memory>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace sf {

struct Bitmap;

// A flat picture lying on the ground (x-z plane of its transform, facing up): grid cell markings,
// shadows, decals. Drawn unlit and blended after the opaque geometry, slightly lifted so it does
// not fight the ground.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    Color color = Color::white();
    Vector2 size{1, 1};                   // world units along x and z
    std::shared_ptr<const Bitmap> sprite;  // null: a plain quad of `color`
    int sortingOrder = 0;                 // higher is drawn later (on top)

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sf
