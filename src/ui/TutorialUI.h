#pragma once

#include <array>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

class CloneMap;
class GameObject;
class Transform;

// A tutorial of type t is recorded as done in entry t - 1 of the saved tutorial flags.
enum class eTutorialType { None = 0, DropSoldier = 1, RollCard = 2, MergeSoldier = 3 };

// The tutorial layer: the three one-time tutorials and the pointing hand. Its panel lets touches
// through, except the roll tutorial's overlay, which carries its own roll button.
class TutorialUI : public ComponentOf<TutorialUI> {
public:
    static TutorialUI* instance;
    // The behaviour on UIManager's tutorialPanel.
    static TutorialUI* Instance();

    std::array<GameObject*, 2> tutObj{};          // drop-soldier, roll-card contents
    std::array<Transform*, 2> parentHandPos{};    // where the hand points in each
    Transform* hand = nullptr;
    sf::eTutorialType eTutorialType = sf::eTutorialType::None;

    void OnStartTutorial(sf::eTutorialType type);
    // Saves the running tutorial's flag and closes it; nothing when none runs.
    void CompleteTutorial();
    void OnEndTutorial();
    // The hand alone, at a screen point. While a tutorial runs its own hand stays.
    void OnStartHandTutorial(Vector3 pos);
    // Hides the panel when it shows only the hand.
    void HideHand();

    // Start-up prompts: the hand at fight on level 1; the roll or merge tutorial on level 2.
    void StartLevelTutorial(int levelPlay);
    // Battle start: the drop tutorial on level 1, the hints of the battle buttons by level.
    void OnFightBegan(int levelPlay);
    // Any end of a battle ends the running tutorial.
    void OnBattleEnded();
    // The roll tutorial's own roll button: completes it and rolls.
    void PressedRollBtn();

    static bool Done(sf::eTutorialType type);

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void ShowHandAt(Vector3 screenPoint);
    void ShowHandAtButton(const char* name);
};

}  // namespace sf
