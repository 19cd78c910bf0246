/*
 * Turns a card's data into the state of its widget and switches the overlays on top of it.
 * SetDataCard is the entry point: it draws kind and stars, then puts lock, touch and glow back to
 * neutral, so Lock, Upgrade and Move have to come after it. ShowKind and ShowLevelStars are static
 * and take the images to fill, which lets other pictures share the same rules.
 */
#include "ui/CardSoldierUI.h"

#include <string>
#include <utility>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "state/GameController.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void CardSoldierUI::SetDataCard(std::shared_ptr<DisposeSolider> card) {
    disposeSolider = std::move(card);
    // A null card keeps the old pictures; the overlays below are still reset.
    if (disposeSolider) {
        ShowKind(disposeSolider->idSolider, qualityImg, soldierImg);
        ShowLevelStars(disposeSolider->levelSolider, starLevelSmaller5, starSmaller5s, starLevelBigger5, starBigger5s);
    }
    Show(lockObj, false);
    // Undoes Move, which may have switched touches off on this widget earlier.
    if (qualityImg) qualityImg->raycastTarget = true;
    CannotUpgrade();
}

void CardSoldierUI::Upgrade() {
    // A glow already showing keeps its rhythm: repeated calls don't restart the pulse.
    if (!upgradeEffect || upgradeEffect->activeSelf()) return;
    upgradeEffect->SetActive(true);
    // A slow pulse, so the glow reads as "can be merged" and not as the card's colour.
    if (auto* glow = upgradeEffect->GetComponent<Image>()) {
        // Any older fade is stopped first, or two tweens would write the same alpha.
        TweenManager::Instance().KillTweensOf(glow);
        glow->color.a = 1;
        // Alpha swings between 1 and 0.4, 0.6 s each way, until CannotUpgrade kills the tween; it
        // has no end of its own.
        UiTweens::DOFade(*glow, 0.4f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
}

void CardSoldierUI::CannotUpgrade() {
    if (auto* glow = upgradeEffect ? upgradeEffect->GetComponent<Image>() : nullptr)
        TweenManager::Instance().KillTweensOf(glow);
    Show(upgradeEffect, false);
}

void CardSoldierUI::Lock() {
    Show(lockObj, true);
}

void CardSoldierUI::Unlock() {
    Show(lockObj, false);
}

void CardSoldierUI::Move() {
    if (qualityImg) qualityImg->raycastTarget = false;
}

void CardSoldierUI::NameForSlot(int slot) {
    const std::string k = std::to_string(slot);
    gameObject().name = "card" + k;
    if (upgradeEffect) upgradeEffect->name = "upgradeEffect" + k;
    if (lockObj) lockObj->name = "lockObj" + k;
}

void CardSoldierUI::ShowLevelStars(int level, GameObject* smallGroup, const std::vector<GameObject*>& small,
                                   GameObject* bigGroup, const std::vector<GameObject*>& big) {
    const bool few = level <= kSmallStarLevels;
    Show(smallGroup, few);
    Show(bigGroup, !few);
    // Small stars add up: level 3 lights elements 0, 1 and 2.
    for (size_t i = 0; i < small.size(); ++i) Show(small[i], few && level >= static_cast<int>(i) + 1);
    // A big star stands alone: level 7 lights just element 1, since 1 + 5 + 1 = 7.
    for (size_t i = 0; i < big.size(); ++i) Show(big[i], !few && level == static_cast<int>(i) + kSmallStarLevels + 1);
}

void CardSoldierUI::ShowKind(int kind, Image* quality, Image* portrait) {
    const GameController* controller = GameController::instance;
    const UIManager* ui = UIManager::instance;
    if (!controller || !ui || !controller->scriptableInfoGeneralSoldier) return;
    const auto& kinds = controller->scriptableInfoGeneralSoldier->dataCharacters;
    if (kind < 0 || static_cast<size_t>(kind) >= kinds.size()) return;
    // The frame is picked by the kind's colour, the portrait by the kind itself. A negative colour
    // would wrap to a huge size_t and fail the range check below.
    const auto colour = static_cast<size_t>(kinds[static_cast<size_t>(kind)].ColorSoldier);
    if (quality && colour < ui->qualities.size() && ui->qualities[colour]) quality->sprite = ui->qualities[colour];
    if (portrait && static_cast<size_t>(kind) < ui->soldiers.size() && ui->soldiers[static_cast<size_t>(kind)])
        portrait->sprite = ui->soldiers[static_cast<size_t>(kind)];
}

void CardSoldierUI::RemapReferences(const CloneMap& map) {
    qualityImg = map.Map(qualityImg);
    soldierImg = map.Map(soldierImg);
    for (GameObject*& star : starSmaller5s) star = map.Map(star);
    for (GameObject*& star : starBigger5s) star = map.Map(star);
    starLevelSmaller5 = map.Map(starLevelSmaller5);
    starLevelBigger5 = map.Map(starLevelBigger5);
    lockObj = map.Map(lockObj);
    upgradeEffect = map.Map(upgradeEffect);
}

}  // namespace sf
