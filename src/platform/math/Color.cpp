#include "platform/math/Color.h"

#include "platform/math/Mathf.h"

namespace sf {

Color Color::Lerp(Color from, Color to, float t) {
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Color::FromBytes(int r, int g, int b, int a) {
    auto channel = [](int v) { return static_cast<float>(Mathf::Clamp(v, 0, 255)) / 255.0f; };
    return {channel(r), channel(g), channel(b), channel(a)};
}

}  // namespace sf
