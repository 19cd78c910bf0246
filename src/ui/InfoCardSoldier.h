#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"

namespace sf {

class GameObject;
class Text;
class Transform;

// The floating card over a squad being dragged: the kind's name, its level stars and the merge sign
// while the drop would merge. It keeps to the screen point just above and beyond its target.
class InfoCardSoldier : public ComponentOf<InfoCardSoldier> {
public:
    static constexpr float kLift = 1.5f;    // world units above the target
    static constexpr float kBeyond = 1.0f;  // world units further along z

    Text* nameSoldier = nullptr;
    GameObject* canUpgradeObj = nullptr;
    std::vector<GameObject*> starSmaller5s;
    GameObject* starLevelSmaller5 = nullptr;
    GameObject* starLevelBigger5 = nullptr;
    std::vector<GameObject*> starBigger5s;
    Transform* target = nullptr;

    void OnStart(int id, int level, Transform* target);
    void SetTarget(Transform* target);
    void SetLevel(int level);
    void CanUpgrade();
    void CannotUpgrade();
    bool ShowsUpgrade() const;
    void RecycleInfo();
    Transform& CacheTransform();

    void RemapReferences(const CloneMap& map) override;

protected:
    void LateUpdate() override;

private:
    void Place();

    Transform* cacheTransform_ = nullptr;
};

}  // namespace sf
