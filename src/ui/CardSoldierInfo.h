#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class GameObject;
class Image;
class Text;

// One soldier kind in the troop guide: its frame in the rarity colour (the touch target), its
// portrait and name, and the lock over a kind still to be found.
class CardSoldierInfo : public ComponentOf<CardSoldierInfo> {
public:
    static constexpr const char* kTouchTag = "CardSoldier";

    Image* qualityImg = nullptr;  // tagged kTouchTag
    Image* soldierImg = nullptr;
    GameObject* lockObj = nullptr;
    Text* nameSoldier = nullptr;
    int idSoldier = 0;

    void SetDataCard(int idSoldier, bool isLock);
    // Names its parts after the kind (kind3, kindFrame3, lockObj3, ...) for scripts.
    void NameForKind(int kind);

    void RemapReferences(const CloneMap& map) override;
};

}  // namespace sf
