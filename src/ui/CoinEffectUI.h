#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class CloneMap;
class GameObject;
class Transform;

// The coin flight: ten coins burst out, scatter and jump one after another into the gold display;
// only then is the gold added. The coins are only a picture and always number ten.
class CoinEffectUI : public ComponentOf<CoinEffectUI> {
public:
    static constexpr int kCoins = 10;
    static constexpr float kScatterWait = 0.5f;  // from the burst to the first jump
    static constexpr float kJumpGap = 0.02f;     // between two coins' jumps
    static constexpr float kLandWait = 0.3f;     // from the last jump to the payment

    static CoinEffectUI* instance;  // the first one created

    Transform* botLeft = nullptr;  // corners of the scatter rectangle (world x and y)
    Transform* topRight = nullptr;
    Transform* coinParent = nullptr;     // container of the flying coins
    Transform* target = nullptr;         // where the coins land (the display's coin icon)
    GameObject* prefabCoinUi = nullptr;  // one interface coin, carrying JumpObject
    // Screen pixels per unit of distance in the flight times (0.5 s per unit to scatter, 0.1 s per
    // unit to jump); 0 takes a fifth of the root canvas height, so the flight lasts as long at any
    // window size and the coins have settled when they jump and landed when the gold is added.
    float pixelsPerUnit = 0;

    // Plays a flight and adds `gold` through EconomyUI when it lands, about 1 s later. A flight cut
    // short (its object hidden, say by leaving the screen) pays at once, so the gold is never lost.
    void SpawnCoinObj(int gold);
    // A flight for gold already saved (the end screens pay when they open): on landing the display
    // counts up to the total with the gold sound.
    void ShowPaidCoins(int gold);

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Coroutine CoroutineSpawnCoinObj(int gold, bool paid);
    float UnitPixels() const;
    static void Pay(int gold, bool isSound);

    int flights = 0;      // under way
    int pendingGold = 0;  // of flights under way, not yet paid
};

}  // namespace sf
