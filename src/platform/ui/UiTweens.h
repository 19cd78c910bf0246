#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace sf {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of interface values (pop-in panels, fades, fills), on the TweenManager. Each is targeted
// at the component it changes (KillTweensOf(&component) stops it) and linked to its object, so it
// dies with it.
class UiTweens {
public:
    static Tween DOAnchorPos(RectTransform& rect, Vector2 end, float duration);
    static Tween DOSizeDelta(RectTransform& rect, Vector2 end, float duration);
    // Transform scale (targeted at the transform, like TweenManager::Scale).
    static Tween DOScale(RectTransform& rect, Vector3 end, float duration);
    static Tween DOScale(RectTransform& rect, float end, float duration);
    static Tween DOFade(CanvasGroup& group, float alpha, float duration);
    static Tween DOFade(Graphic& graphic, float alpha, float duration);
    static Tween DOColor(Graphic& graphic, Color end, float duration);
    static Tween DOFillAmount(Image& image, float end, float duration);
};

}  // namespace sf
