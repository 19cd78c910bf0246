/*
 * Keeps a pooled card pinned over a moving world object by projecting the target's position to the
 * screen again on each LateUpdate. OnStart readies the card for use: it sets the target, the name
 * and the stars and hides the merge sign. SetTarget and LateUpdate share Place, which leaves the
 * card where it is when the target, the main camera or the RectTransform is missing. RecycleInfo
 * drops the target before the object goes back to the pool.
 */
#include "ui/InfoCardSoldier.h"

#include "platform/camera/Camera.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameController.h"
#include "ui/CardSoldierUI.h"

namespace sf {

void InfoCardSoldier::RemapReferences(const CloneMap& map) {
    nameSoldier = map.Map(nameSoldier);
    canUpgradeObj = map.Map(canUpgradeObj);
    for (GameObject*& star : starSmaller5s) star = map.Map(star);
    starLevelSmaller5 = map.Map(starLevelSmaller5);
    starLevelBigger5 = map.Map(starLevelBigger5);
    for (GameObject*& star : starBigger5s) star = map.Map(star);
    // A clone must not follow the original's target or move the original's transform, so both are
    // dropped instead of mapped; CacheTransform fetches the clone's own on its next call.
    target = nullptr;
    cacheTransform_ = nullptr;
}

Transform& InfoCardSoldier::CacheTransform() {
    if (!cacheTransform_) cacheTransform_ = &transform();
    return *cacheTransform_;
}

void InfoCardSoldier::OnStart(int id, int level, Transform* follow) {
    SetTarget(follow);
    const GameController* controller = GameController::instance;
    if (nameSoldier && controller && controller->scriptableInfoGeneralSoldier) {
        const auto& kinds = controller->scriptableInfoGeneralSoldier->dataCharacters;
        // The sign is tested before the cast, because a negative id would turn into a huge size_t.
        // An id outside the list leaves the text alone.
        if (id >= 0 && static_cast<size_t>(id) < kinds.size()) nameSoldier->text = kinds[static_cast<size_t>(id)].name;
    }
    // A card from the pool may still carry the sign of its last use.
    CannotUpgrade();
    SetLevel(level);
}

void InfoCardSoldier::SetTarget(Transform* follow) {
    target = follow;
    Place();
}

void InfoCardSoldier::SetLevel(int level) {
    CardSoldierUI::ShowLevelStars(level, starLevelSmaller5, starSmaller5s, starLevelBigger5, starBigger5s);
}

void InfoCardSoldier::CanUpgrade() {
    if (canUpgradeObj && !canUpgradeObj->activeSelf()) canUpgradeObj->SetActive(true);
}

void InfoCardSoldier::CannotUpgrade() {
    if (canUpgradeObj && canUpgradeObj->activeSelf()) canUpgradeObj->SetActive(false);
}

bool InfoCardSoldier::ShowsUpgrade() const {
    return canUpgradeObj && canUpgradeObj->activeSelf();
}

void InfoCardSoldier::RecycleInfo() {
    target = nullptr;
    ObjectPool::Instance().Recycle(gameObject());
}

void InfoCardSoldier::LateUpdate() {
    if (target) Place();
}

// The target's screen point, in the parent's canvas units.
void InfoCardSoldier::Place() {
    Camera* camera = Camera::main();
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!target || !camera || !rect) return;
    const Vector3 screen = camera->WorldToScreenPoint(target->position() + Vector3(0, kLift, kBeyond));
    const Canvas* canvas = rect->rootCanvas();
    // The screen point is in pixels and anchoredPosition in canvas units: pixel 600 at scale 2
    // becomes 300. Without a canvas, or with a scale of 0, pixels are used as they are.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
    rect->anchorMin = rect->anchorMax = Vector2(0, 0);
    rect->anchoredPosition = Vector2(screen.x / scale, screen.y / scale);
}

}  // namespace sf
