#pragma once

#include <memory>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameObject;
class Image;

// One card widget of the barrack (and the picture of the roll's reveal): the frame in the kind's
// rarity colour, its portrait, the level stars, the glow of a card that can be merged and the
// overlay of a card held elsewhere.
class CardSoldierUI : public ComponentOf<CardSoldierUI> {
public:
    static constexpr const char* kTouchTag = "CardSoldier";
    static constexpr int kSmallStarLevels = 5;

    // The arrangement's own card object.
    std::shared_ptr<DisposeSolider> disposeSolider;
    Image* qualityImg = nullptr;  // also the touch target, tagged kTouchTag
    Image* soldierImg = nullptr;
    std::vector<GameObject*> starSmaller5s;  // small star i lit from level i + 1
    GameObject* starLevelSmaller5 = nullptr;
    GameObject* starLevelBigger5 = nullptr;
    std::vector<GameObject*> starBigger5s;  // element i for level i + 6
    GameObject* lockObj = nullptr;
    GameObject* upgradeEffect = nullptr;

    void SetDataCard(std::shared_ptr<DisposeSolider> card);
    // The glow of a card with a twin it can be merged with.
    void Upgrade();
    void CannotUpgrade();
    void Lock();
    void Unlock();
    // Makes the frame ignore touches (a copy that follows the finger).
    void Move();
    // Names its parts after its place in the list (card0, upgradeEffect0, ...) for scripts.
    void NameForSlot(int slot);

    // The level-star rule every card picture shares: up to five small stars, one large variant
    // from level 6 on.
    static void ShowLevelStars(int level, GameObject* smallGroup, const std::vector<GameObject*>& small,
                               GameObject* bigGroup, const std::vector<GameObject*>& big);
    // The shell's frame for the kind's rarity and its portrait, at the image's own size.
    static void ShowKind(int kind, Image* quality, Image* portrait);

    void RemapReferences(const CloneMap& map) override;
};

}  // namespace sf
