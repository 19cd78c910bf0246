#pragma once

#include <vector>

#include "platform/math/Vector2.h"

namespace sf {

class GameObject;
class InterfaceWidgets;
class RectTransform;

// The level stars of a soldier card: five small stars in a row, and one large star with its level
// written on it for each level past five (as many as the highest level any kind reaches).
struct LevelStars {
    GameObject* smallGroup = nullptr;
    std::vector<GameObject*> small;
    GameObject* bigGroup = nullptr;
    std::vector<GameObject*> big;

    static LevelStars Build(const InterfaceWidgets& w, RectTransform& parent, Vector2 anchor,
                            Vector2 position, float star);
};

}  // namespace sf
