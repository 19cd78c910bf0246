#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"

namespace sf {

class Collider;
class GameObject;

// Detects soldiers within its radius and shows an explosion there. No rule places or triggers one
// yet, and it deals no damage.
class Mine : public ComponentOf<Mine> {
public:
    void SetData(float damage, float radius);
    // Shows the explosion when any soldier stands within the radius.
    void CheckCollision();
    void Active(const std::vector<Collider*>& colliders);

    GameObject* explosion = nullptr;
    float radius = 1;
    float damage = 0;
};

}  // namespace sf
