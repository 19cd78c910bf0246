#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ComponentOf.h"

namespace sf {

class Text;

// The win screen: shows and pays the gold of the level just won, offers three times as much for
// an advert, reports the pace every ten levels, and on "next" goes back to arranging the next level.
class WingameUI : public ComponentOf<WingameUI> {
public:
    static WingameUI* instance;
    static WingameUI* Instance();

    int gold = 0;
    Text* goldTxt = nullptr;
    Text* goldAdsTxt = nullptr;
    GameObject* watchAdsBtn = nullptr;
    // Pops in; when it has, EventAnim shows the coins.
    Transform* popup = nullptr;

    // The gold of a win with `levelPlay` already raised: the list's entry, or a draw beyond the campaign.
    static int GoldForWin(const std::vector<int>& winGold, int levelPlay);
    // The pace event after winning level levelPlay - 1, or "" when none is due.
    static std::string PaceEvent(int levelPlay, float levelSpeed);

    void OnStart();
    void EventAnim();
    void OnWatchAds();
    void OnNextPressed();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    bool paidShown_ = false;  // the coins of this opening have flown
};

}  // namespace sf
