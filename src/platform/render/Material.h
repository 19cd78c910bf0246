#pragma once

#include <memory>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace sf {

struct Bitmap;

// How a surface is shaded. Plain data, copied by value: a "material per side" is just two of
// these. Renderers with equal materials and meshes are drawn together.
struct Material {
    Color color = Color::white();          // multiplies vertex colours (and the texture)
    Color emission = Color::black();       // added after lighting (glows, effects)
    bool unlit = false;                    // ignores the light: effects, markings, sky
    bool transparent = false;              // alpha-blended, drawn after opaque, no depth write
    std::shared_ptr<const Bitmap> texture;  // optional; sampled with uv * textureScale + textureOffset
    Vector2 textureScale{1, 1};
    Vector2 textureOffset;                 // moved by scrolling textures

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace sf
