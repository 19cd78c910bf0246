#pragma once

#include <memory>

#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace sf {

struct Bitmap;

// Widths of a sprite's edges that stay unstretched when the sprite is drawn sliced, in pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

// A picture cut from a shared texture (several sprites may share one, e.g. an atlas). Plain data:
// the screens hold sprites through shared pointers.
struct Sprite {
    std::shared_ptr<const Bitmap> texture;
    Rect rect;  // the part of the texture, in pixels (row 0 at the bottom)
    SpriteBorder border;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;  // 100 draws one texture pixel per canvas unit

    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Bitmap> texture);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Bitmap> texture, Rect rect,
                                          SpriteBorder border = {}, float pixelsPerUnit = 100);

    // Texture coordinates (0..1) of a point given in pixels of the texture.
    Vector2 UvAt(Vector2 texturePixel) const;
    // Size in canvas units (rect size scaled by pixelsPerUnit).
    Vector2 nativeSize() const;
};

}  // namespace sf
