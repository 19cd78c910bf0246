#pragma once

namespace sf {

// Easing curves for tweens. Each maps progress 0..1 to 0..1 (Back and Elastic overshoot in between).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve at progress t (clamped to 0..1). Exactly 0 at 0 and 1 at 1 for every curve, so a tween
// starts at its start value and lands on its end value.
float EaseValue(Ease ease, float t);

}  // namespace sf
