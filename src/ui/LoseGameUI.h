#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"

namespace sf {

class Text;

// The lose screen: pays the killed share of the previous level's win gold, offers three times the
// base for an advert (also as the "+ N" button left on the arrangement screen), or a replay with
// a tripled army, and on "next" goes back to arranging the same level.
class LoseGameUI : public ComponentOf<LoseGameUI> {
public:
    static LoseGameUI* instance;
    static LoseGameUI* Instance();

    Text* goldAdsTxt = nullptr;
    Text* goldRewardTxt = nullptr;
    int gold = 0;
    int goldReward = 0;
    GameObject* watchAdsBtn = nullptr;
    Transform* popup = nullptr;

    // The base of a loss on `levelPlay`: the previous level's win gold (level 1 reads entry 0), or a
    // draw beyond the campaign.
    static int BaseForLoss(const std::vector<int>& winGold, int levelPlay);
    // The killed share of the enemy army times base, rounded to the nearest (halves to even); 0 when
    // the army had no soldiers.
    static int RewardForLoss(int maxEnemy, int enemyAlive, int base);

    void OnStart();
    void EventAnim();
    void OnWatchAds();
    void OnWatchAdsAddGold();
    void OnNextPressed();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    bool paidShown_ = false;
};

}  // namespace sf
