/*
 * Builds both star displays of a card on the same spot and returns their objects, so that the
 * caller can choose what is shown. The small group holds a row of stars, the big group a stack of
 * numbered ones that all overlap. Nothing is hidden here, so the caller has to switch off the
 * stars and the group that do not fit the level.
 */
#include "scenes/LevelStars.h"

#include <algorithm>
#include <string>

#include "army/ArmyRules.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/InterfaceWidgets.h"
#include "state/GameController.h"
#include "ui/CardSoldierUI.h"

namespace sf {

namespace {

const Vector2 kCentre(0.5f, 0.5f);

// Takes the largest last level over all kinds, but never less than 15: last levels of 12 and 20
// give 20, while 12 and 9 give 15. Without a controller or either data table it returns 15.
int HighestLevel() {
    const GameController* controller = GameController::instance;
    int highest = 15;
    if (!controller || !controller->scriptableInfoGeneralSoldier || !controller->scriptableDataUpgradeSoldier)
        return highest;
    const int kinds = static_cast<int>(controller->scriptableInfoGeneralSoldier->dataCharacters.size());
    for (int kind = 0; kind < kinds; ++kind)
        highest = std::max(highest, ArmyRules::LastLevel(*controller, kind));
    return highest;
}

}  // namespace

LevelStars LevelStars::Build(const InterfaceWidgets& w, RectTransform& parent, Vector2 anchor,
                             Vector2 position, float star) {
    const Color gold = w.layout().colors.gold;
    LevelStars stars;
    RectTransform* small = InterfaceWidgets::Box("starLevelSmaller5", parent, anchor, kCentre, position,
                                                 Vector2(star * 5, star));
    stars.smallGroup = &small->gameObject();
    // Only the lit stars take part in the row, so they stay centred.
    auto* row = small->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < CardSoldierUI::kSmallStarLevels; ++i) {
        Image* icon =
            w.Icon("Star" + std::to_string(i), *small, "star_small", kCentre, Vector2(), star, gold);
        stars.small.push_back(&icon->gameObject());
    }
    RectTransform* big = InterfaceWidgets::Box("starLevelBigger5", parent, anchor, kCentre, position,
                                               Vector2(star * 2, star * 2));
    stars.bigGroup = &big->gameObject();
    // The entry big[i] belongs to level kSmallStarLevels + 1 + i, so callers must subtract that
    // offset to find a level's star.
    for (int level = CardSoldierUI::kSmallStarLevels + 1; level <= HighestLevel(); ++level) {
        Image* icon = w.Icon("Star" + std::to_string(level), *big, "star_large", kCentre,
                             Vector2(0, star * 0.2f), star * 1.7f, gold);
        // The number is a child of its star and is hidden with it. The font size is cut to a whole
        // number: a star of 45 gives 31.
        Text* number = w.Label("Level", *icon->rectTransform(), kCentre, Vector2(0, -star * 0.08f),
                               Vector2(star * 1.1f, star * 0.8f), static_cast<int>(star * 0.7f));
        number->text = std::to_string(level);
        stars.big.push_back(&icon->gameObject());
    }
    return stars;
}

}  // namespace sf
