#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "state/data/BonusCounter.h"
#include "state/data/BonusDamage.h"
#include "state/data/CardsCanRoll.h"
#include "state/data/DataDisposeTroop.h"
#include "state/data/DataMapGeneration.h"
#include "state/data/DesignData.h"

namespace sf {

class GameObject;
class SaveStores;
class TextResources;

// Owner of everything that outlives a battle: gold, campaign level, settings, counters, the player's
// arrangement, and the design assets and tables. Every property writes its saved key at once.
// Kept across scene loads; reached through `instance`.
class GameController : public ComponentOf<GameController> {
public:
    static GameController* instance;

    // Properties: the getter returns the field, the setter stores the field and saves its key.
    int Gold() const { return gold; }
    void SetGold(int value);
    int Rate() const { return rate; }
    void SetRate(int value);
    int SoldierRollNext() const { return soldierRollNext; }
    void SetSoldierRollNext(int value);
    int LevelPlay() const { return levelPlay; }
    void SetLevelPlay(int value);
    int AmountRollCard() const { return amountRollCard; }
    void SetAmountRollCard(int value);
    int XSpeed() const { return xSpeed; }
    void SetXSpeed(int value);
    // Read clamped to 0..2: a save from elsewhere may hold any number, and it indexes the text list.
    int Language() const { return language < 0 ? 0 : language > 2 ? 2 : language; }
    void SetLanguage(int value);
    int NextLevelID() const { return nextLevelID; }
    void SetNextLevelID(int value);
    int LevelSetData() const { return levelSetData; }
    void SetLevelSetData(int value);
    float LevelSpeed() const { return levelSpeed; }
    void SetLevelSpeed(float value);
    float DifficultDegree() const { return difficultDegree; }
    void SetDifficultDegree(float value);

    // On/off settings: true only when the field is exactly 1; saved as 1 / -1.
    bool Music() const { return music == 1; }
    void SetMusic(bool value);
    bool SoundFx() const { return soundfx == 1; }
    void SetSoundFx(bool value);
    bool Vibration() const { return vibration == 1; }
    void SetVibration(bool value);
    bool AutoPlay() const { return autoPlay == 1; }
    void SetAutoPlay(bool value);

    // Design lookups by position: kind ID, 1-based level.
    const DataCharacter& GetInfoSoldier(int ID) const;
    const DataCharacterUpgrade& GetDataSoldierUpgrade(int ID, int level) const;
    // The card key: quality x 10000 + level x 100 + id.
    static int CalculatePointSoldier(int quality, int level, int id);

    // The arrangement. Every change saves the whole list at once.
    void SaveDataUserTroop();
    void LoadUserDisposeTroop();
    static std::string ConvertDataDisposeSoliderToString(const DisposeSolider& card);
    // Nothing when the text is not five integers joined by "_".
    static std::shared_ptr<DisposeSolider> ConvertStringToDataDisposeSolider(std::string_view raw);
    void AddUserDisposeSolider(std::shared_ptr<DisposeSolider> card);
    void ChangeUserDisposeSolider(const DisposeSolider& card);
    void RemoveUserDisposeSolider(const DisposeSolider* card);
    int GenerateNewIdSoliderOnBag() const;

    // Tuning tables and generated levels.
    void LoadBonusDamage();
    void LoadBonusCounter();
    void LoadDataMapGeneration();
    void GenerateMap(int diffLevel);

    // Saved values, read at start-up; the properties above are the way to change them.
    int gold = 0;
    int rate = 0;
    int soldierRollNext = 0;
    int music = 0;
    int soundfx = 0;
    int vibration = 0;
    int autoPlay = 0;
    int levelPlay = 1;
    int amountRollCard = 0;
    int xSpeed = 0;
    int language = 0;
    int nextLevelID = 0;
    int levelSetData = 0;
    float difficultDegree = 0;
    float levelSpeed = 0;

    // Set by the scene: one soldier template per kind (index = kind) and the squad template.
    std::vector<GameObject*> troopPrefabs;
    GameObject* squadPrefab = nullptr;

    // Design assets, set by the scene; they live as long as the run.
    const ScriptableDataLevel* scriptableDataLevelCampaign = nullptr;
    const ScriptableDataUpgradeSoldier* scriptableDataUpgradeSoldier = nullptr;
    const ScriptableInfoGeneralSoldier* scriptableInfoGeneralSoldier = nullptr;
    const ScriptableDataGoldRollCard* scriptableDataGoldRoll = nullptr;
    const ScriptableGoldWinLevel* scriptableGoldWinLevel = nullptr;
    const ScriptableDataProbabilityRollCard* scriptableDataProbabilityRollCard = nullptr;

    // Tables filled at start-up.
    BonusDamage bonusDamageUser;
    BonusCounter bonusCounter;
    DataMapGeneration dataMapGeneration;
    CardsCanRoll cardsCanRoll;
    DataDisposeTroop dataUserDisposeTroop;
    std::vector<int> activeUnlockSoldier;  // 1 once a kind's unlock notice was shown
    std::vector<int> activeTutorial;       // 1 once a tutorial was completed; at least 3 entries

    // Layer masks for picking, set by the scene.
    int layerSquad = 0;
    int layerGroundUnit = 0;
    int layerGround = 0;
    int layerObstacle = 0;
    int layerSoldier = 0;

    // Where the saved state and the named texts come from; set by the scene before start.
    SaveStores* stores = nullptr;
    const TextResources* textResources = nullptr;
    // Two-letter code of the device language, set by the scene ("ru", "de", ...).
    std::string systemLanguage = "en";

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GetDataOpenGame();
    void SetUpFirstPlay();
    void CopyPriorityAttacksToTemplates();
    void BuildCardsCanRoll();
    bool IsKnownCard(const DisposeSolider& card) const;
    static void KeepOneOfEachCard(std::vector<std::pair<std::string, std::shared_ptr<DisposeSolider>>>& cards);
};

}  // namespace sf
