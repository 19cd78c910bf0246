#pragma once

#include <functional>

#include "platform/engine/ComponentOf.h"

namespace sf {

class CloneMap;
class GameObject;
class Text;
class UIManager;

// The gold display. The saved gold changes at once, inside the call; only the shown number counts
// towards the new total, so a display that is hidden (or a routine that is cut short) loses nothing.
class EconomyUI : public ComponentOf<EconomyUI> {
public:
    static constexpr float kStepDelay = 0.02f;  // seconds between two counted steps

    static EconomyUI* instance;
    // The display on the shell's economy panel, looked up once through `findPanel` and cached; until
    // then the first display that wakes up.
    static EconomyUI* Instance();
    // How Instance() finds the panel: a lookup function the interface scene sets to read
    // UIManager::instance->economyPanel, so this header does not depend on UIManager.
    static std::function<GameObject*()> findPanel;

    GameObject* effectGold = nullptr;  // particle effect object played when gold is gained
    Text* goldTxt = nullptr;           // the number shown
    // Run after every gain; the scene sets it to UIManager::SetGoldRollCard (price colour, marker).
    std::function<void()> onGoldGained;

    // Changes and saves the gold by goldAdd (negative spends) at once, then counts the display.
    void AddGold(int goldAdd, bool isSound);
    // The counting routine behind AddGold. The gold changes in its first step, inside StartCoroutine;
    // the engine refuses routines on a hidden object, so callers that may meet one use AddGold.
    Coroutine EffectGoldMoneyPanel(int goldAdd, bool isSound);
    // For gold already saved by the caller: the effect, sound and refresh of a change, and the
    // display counts from the total before it.
    void ShowAddedGold(int goldAdd, bool isSound);
    void SetGoldTxt(int gold);
    // The add-gold button beside the display.
    void PressedAddGold();

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Changes the saved gold at once; returns the total before the change.
    static int SaveGold(int goldAdd);
    // The effect, the roll button's refresh (gains only) and the sound of a change.
    void Announce(int goldAdd, bool isSound);
    // Counts the display from `shown` by goldAdd, or writes the end at once on a hidden display.
    void Count(int shown, int goldAdd);
    Coroutine CountDisplay(int shown, int goldAdd);
};

}  // namespace sf
