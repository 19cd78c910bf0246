/*
 * Builds sprites over shared textures and converts their pixel measures to texture coordinates and
 * canvas units.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>

#include "platform/render/Bitmap.h"

namespace sf {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Bitmap> texture) {
    // Must be read before the texture is moved into the call below.
    Rect whole = texture ? Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)}
                         : Rect{};
    return Create(std::move(texture), whole);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Bitmap> texture, Rect rect, SpriteBorder border,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->border = border;
    // Zero or negative values fall back to 100, one canvas unit per pixel.
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return sprite;
}

Vector2 Sprite::UvAt(Vector2 texturePixel) const {
    if (!texture || texture->empty()) return {};
    return {texturePixel.x / static_cast<float>(texture->width),
            texturePixel.y / static_cast<float>(texture->height)};
}

Vector2 Sprite::nativeSize() const {
    // The field can be changed after creation, so the floor guards the division. At 200 pixels per
    // unit, a 64-pixel rect measures 32 units.
    float unitsPerPixel = 100 / std::max(pixelsPerUnit, 1e-3f);
    return rect.size() * unitsPerPixel;
}

}  // namespace sf
