#pragma once

#include <string>

#include "platform/engine/ComponentOf.h"
#include "state/data/LanguageData.h"

namespace sf {

class CloneMap;
class Text;

// Writes the player's language into the labels of every panel and keeps the texts other screens
// compose at run time. Lives in the game scene; the first one created is `instance`.
class LanguageManager : public ComponentOf<LanguageManager> {
public:
    static LanguageManager* instance;

    // The design asset, set by the scene (owned by the game's content, which outlives the scene).
    const ScriptableObjectLanguage* scriptableLanguage = nullptr;

    // Read by other screens when they build a text; empty until the fill's batch that sets them.
    std::string level;   // batch 1
    std::string common;  // batch 2
    std::string rare;
    std::string epic;
    std::string legend;
    std::string noticeAutoPlay;  // batch 3
    std::string noticeXSpeed;
    std::string noticeRecall;
    std::string noticeMerge;
    std::string unlockSoldier;
    std::string hp;
    std::string atkDamage;
    std::string atkSpeed;
    std::string armor;
    std::string amount;

    // Labels on the panels, set by the scene; a null one is skipped.
    Text* barrackBtn = nullptr;
    Text* fight = nullptr;
    Text* rollCard = nullptr;
    Text* troopGuideHome = nullptr;
    Text* recall = nullptr;
    Text* merge = nullptr;
    Text* barrackTitle = nullptr;
    Text* okBtnRollCard = nullptr;
    Text* openAgain = nullptr;
    Text* youhavegot = nullptr;
    Text* cancel = nullptr;
    Text* probability = nullptr;
    Text* reward = nullptr;
    Text* nextWin = nullptr;
    Text* nextLose = nullptr;
    Text* rematch = nullptr;
    Text* power = nullptr;
    Text* rewardLose = nullptr;
    Text* youhaveunlocked = nullptr;
    Text* textUnlock = nullptr;
    Text* okBtnUnlock = nullptr;
    Text* notification = nullptr;
    Text* okBtnNotification = nullptr;
    Text* tutDropSoldier = nullptr;
    Text* tutRollCard = nullptr;
    Text* tutMergeSoldier = nullptr;
    Text* setting = nullptr;
    Text* shop = nullptr;
    Text* music = nullptr;
    Text* onMusic = nullptr;
    Text* offMusic = nullptr;
    Text* sound = nullptr;
    Text* onSound = nullptr;
    Text* offSound = nullptr;
    Text* language = nullptr;
    Text* shopTxt = nullptr;
    Text* troops = nullptr;
    Text* troopGuide = nullptr;
    Text* troopToBeFound = nullptr;
    Text* nextBtn = nullptr;
    Text* prevBtn = nullptr;

    // Starts the fill on this manager (after the player picked another language).
    void SetText();
    // The fill: three batches 0.1 s apart on scaled time, from the record of
    // GameController::instance->Language(). Without a game controller or asset it writes nothing.
    Coroutine CoroutineSetText();

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The record of the player's language, looked up anew each time; null when there is none.
    const ContentLanguage* Content() const;
};

}  // namespace sf
