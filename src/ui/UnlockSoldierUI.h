#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class CloneMap;
class Image;
class Text;

// The screen announcing a soldier kind that becomes rollable at this level; the next level-1 roll
// gives it.
class UnlockSoldierUI : public ComponentOf<UnlockSoldierUI> {
public:
    static UnlockSoldierUI* instance;
    // The behaviour on UIManager's unlockSoldierPanel.
    static UnlockSoldierUI* Instance();

    Image* qualityImg = nullptr;  // frame in the kind's rarity colour
    Image* soldierImg = nullptr;  // the kind's portrait
    Text* nameSoldierTxt = nullptr;

    void OnStart(int idSoldier);
    void PressedBackBtn();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDestroy() override;
};

}  // namespace sf
