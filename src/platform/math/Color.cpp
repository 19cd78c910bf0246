/*
 * Turns 8-bit channel values into floats, clamping each to 0..255 before dividing by 255.
 */
#include "platform/math/Color.h"

#include "platform/math/Mathf.h"

namespace sf {

Color Color::FromBytes(int r, int g, int b, int a) {
    auto channel = [](int v) { return static_cast<float>(Mathf::Clamp(v, 0, 255)) / 255.0f; };
    return {channel(r), channel(g), channel(b), channel(a)};
}

}  // namespace sf
