/*
 * Builds tweens that read and write one field of an interface component through a pair of lambdas.
 * The TweenManager makes each value tween from those lambdas, an end value and a duration, and a
 * shared helper then sets its target and link. The lambdas hold raw pointers, so the component has
 * to outlive the tween, which is what the link to its object is for. Scaling goes to the manager's
 * own Scale instead.
 */
#include "platform/ui/UiTweens.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace sf {
namespace {

// Value tweens write through raw pointers; the link kills them with the object.
Tween Own(Tween tween, const void* target, GameObject& object) {
    // The target is the single component, while the link is the whole object that owns it.
    tween.SetTarget(target).SetLink(object);
    return tween;
}

}  // namespace

Tween UiTweens::DOAnchorPos(RectTransform& rect, Vector2 end, float duration) {
    // The lambdas run after this call has returned, so they copy a pointer instead of referring to
    // the parameter.
    RectTransform* r = &rect;
    return Own(TweenManager::Instance().To(
                   std::function<Vector2()>([r] { return r->anchoredPosition; }),
                   std::function<void(Vector2)>([r](Vector2 v) { r->anchoredPosition = v; }), end, duration),
               r, rect.gameObject());
}

// Writes a different field from DOAnchorPos, so both can run on one rect; they share a target, so
// killing by that target stops both.
Tween UiTweens::DOSizeDelta(RectTransform& rect, Vector2 end, float duration) {
    RectTransform* r = &rect;
    return Own(TweenManager::Instance().To(std::function<Vector2()>([r] { return r->sizeDelta; }),
                                           std::function<void(Vector2)>([r](Vector2 v) { r->sizeDelta = v; }),
                                           end, duration),
               r, rect.gameObject());
}

// Skips the Own helper, since the manager is given the transform itself.
Tween UiTweens::DOScale(RectTransform& rect, Vector3 end, float duration) {
    return TweenManager::Instance().Scale(rect.transform(), end, duration);
}

Tween UiTweens::DOScale(RectTransform& rect, float end, float duration) {
    return TweenManager::Instance().Scale(rect.transform(), end, duration);
}

// Reaches the graphics below the group too, because UiSystem multiplies group alphas down the
// tree.
Tween UiTweens::DOFade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return Own(TweenManager::Instance().To(std::function<float()>([g] { return g->alpha; }),
                                           std::function<void(float)>([g](float a) { g->alpha = a; }), alpha,
                                           duration),
               g, group.gameObject());
}

// Writes the alpha alone, so red, green and blue can change meanwhile.
Tween UiTweens::DOFade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Own(TweenManager::Instance().To(std::function<float()>([g] { return g->color.a; }),
                                           std::function<void(float)>([g](float a) { g->color.a = a; }),
                                           alpha, duration),
               g, graphic.gameObject());
}

// Writes all four channels, so a DOFade running on the same graphic would compete for the alpha.
Tween UiTweens::DOColor(Graphic& graphic, Color end, float duration) {
    Graphic* g = &graphic;
    return Own(TweenManager::Instance().To(std::function<Color()>([g] { return g->color; }),
                                           std::function<void(Color)>([g](Color c) { g->color = c; }), end,
                                           duration),
               g, graphic.gameObject());
}

// The end value is passed on as given, with no clamping here.
Tween UiTweens::DOFillAmount(Image& image, float end, float duration) {
    Image* i = &image;
    return Own(TweenManager::Instance().To(std::function<float()>([i] { return i->fillAmount; }),
                                           std::function<void(float)>([i](float f) { i->fillAmount = f; }),
                                           end, duration),
               i, image.gameObject());
}

}  // namespace sf
