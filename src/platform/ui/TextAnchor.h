#pragma once

namespace sf {

// Where text (or a layout's children) sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left / 0.5 centre / 1 right, and 0 bottom / 0.5 middle / 1 top.
inline float AnchorX(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
inline float AnchorY(TextAnchor a) {
    return 1 - static_cast<int>(a) / 3 * 0.5f;
}

}  // namespace sf
