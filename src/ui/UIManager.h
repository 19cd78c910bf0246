#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace sf {

class Button;
class GameController;
class GameObject;
class Image;
class InfoCardSoldier;
class LevelChildUI;
class Manager;
class RectTransform;
class Text;
class Transform;
struct Sprite;

// The screen shell: references to every panel, the level strip, the roll-card button, fight, the
// level caption, the "+ N" gold button a loss leaves, the in-battle controls and the touch helpers.
// One per game scene; the first created is `instance`.
class UIManager : public ComponentOf<UIManager> {
public:
    static UIManager* instance;
    // The avatars' hit state.
    static constexpr const char* kKillSoldierState = "KillSoldier";
    // Bubble time of a locked battle button, scaled seconds.
    static constexpr float kNoticeBtnSeconds = 2;
    static constexpr int kSpeedUnlockLevel = 20;
    static constexpr int kAutoPlayUnlockLevel = 5;
    // Canvas units between a locked button's top and its bubble.
    static constexpr float kBubbleLift = 40;

    // Screens of later issues; empty until they land, and then pressing their buttons does nothing.
    struct LaterScreens {
        std::function<void()> openBarrack;
        std::function<void()> openTroopGuide;
        std::function<void()> openSetting;
        std::function<void()> openRollOffers;             // every priced roll is used up
        std::function<void(bool isStart)> startRollCard;  // a priced roll was paid
        std::function<void(int kind)> openUnlock;
        std::function<void()> openRate;
        std::function<void(int levelPlay)> startLevelTutorial;  // start-up prompts of levels 1 and 2
        std::function<void(Vector3 position)> showHand;
        std::function<void()> hideHand;
    };

    // --- Panels ---
    GameObject* barrackPanel = nullptr;
    GameObject* ratePanel = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* losePanel = nullptr;
    GameObject* ingamePanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* rollPanel = nullptr;
    GameObject* economyPanel = nullptr;
    GameObject* noticePanel = nullptr;
    GameObject* troopInfoPanel = nullptr;
    GameObject* unlockSoldierPanel = nullptr;
    GameObject* tutorialPanel = nullptr;
    GameObject* settingPanel = nullptr;
    GameObject* shopPanel = nullptr;

    // --- Shared sprites ---
    std::vector<std::shared_ptr<const Sprite>> qualities;  // frame per rarity colour
    std::vector<std::shared_ptr<const Sprite>> soldiers;   // portrait per soldier kind

    // --- Arrangement screen ---
    int amountLevelObj = 5;
    GameObject* rollCardSmaller = nullptr;
    GameObject* rollCardBigger = nullptr;
    GameObject* troopGuideBtn = nullptr;
    GameObject* settingBtn = nullptr;
    Text* levelTxt = nullptr;
    Text* goldRollCard = nullptr;
    Text* goldAdsAddTxt = nullptr;
    GameObject* goldAdsAddObj = nullptr;
    // What the "+ N" button pays; its label only shows it.
    int goldAdsAdd = 0;
    GameObject* bottom = nullptr;
    std::array<Color, 3> stateLevel{};
    GameObject* prefabLevel = nullptr;
    // The strip with its caption; it gives its place to the soldier counters during a battle.
    GameObject* levelStrip = nullptr;
    GameObject* noticeRollCard = nullptr;
    Transform* parentLevel = nullptr;
    Transform* rollCardBtn = nullptr;
    Transform* fightBtn = nullptr;
    // Greyed while there is nothing on the grid to fight with.
    Button* fightButton = nullptr;
    std::map<int, LevelChildUI*> levelChildUIs;
    Color priceColor{1, 1, 1, 1};
    Color priceShortColor{0.898f, 0.282f, 0.302f, 1};

    // --- In-battle controls ---
    RectTransform* avtUserSoldier = nullptr;
    RectTransform* avtEnemySoldier = nullptr;
    // The avatars' hit: a flash of the avatar's picture.
    Image* animUserSoldier = nullptr;
    Image* animEnemySoldier = nullptr;
    Color avatarHitColor{1, 0.35f, 0.35f, 1};
    Text* amountSoldierUserTxt = nullptr;
    Text* amountSoldierEnemyTxt = nullptr;
    float timeAutoSpawn = 5;
    std::array<std::shared_ptr<const Sprite>, 2> autoSprite;
    std::array<std::shared_ptr<const Sprite>, 2> xSpeedSprite;
    Image* autoImg = nullptr;
    Image* xSpeedImg = nullptr;
    // Captions on the two buttons, by state (beside or instead of their sprites).
    Text* autoLabel = nullptr;
    Text* xSpeedLabel = nullptr;
    Image* autoSpawnSoldierImg = nullptr;
    Text* countSoldierSpawnTxt = nullptr;
    GameObject* noticeBtnObj = nullptr;
    Text* noticeBtnTxt = nullptr;
    CoroutineHandle coActiveNoticeBtn;
    CoroutineHandle coAutoSpawnSoldier;
    CoroutineHandle coAutoSpawnSoldierUI;

    LaterScreens laterScreens;

    // --- The floating card over a dragged squad ---
    GameObject* prefabInfoSoldier = nullptr;
    Transform* parentUiFollow = nullptr;
    // The card for kind `id` at `level`, following `target`; none without a template.
    InfoCardSoldier* SpawnInfoSoldier(int id, int level, Transform* target);

    // --- Touch helpers: the first touch only ---
    static bool OnPointerDown();
    static bool OnPointerUp();
    static bool IsPoiterUI();
    static Vector3 PositionTouch();

    // --- Shell ---
    void SpawnLevelCampaign();
    void SetGoldRollCard();
    void SetPriceTxt(Text* txt, int price);
    void SetLevelText(int lv);
    void OnFight();
    // The units start. A battle started without the fight button (a sim, a screenshot) still gets
    // the in-battle screen.
    void OnFightBegan(int level);
    // The battle can start: cards on the grid and no battle under way or about to start.
    bool CanFight() const;
    // The first slot's level of the strip for campaign level `levelPlay`.
    static int FirstLevelOfStrip(int levelPlay, int amountLevelObj);
    // A campaign level fought against a tower (the strip marks it).
    static bool IsTowerLevel(int lv);

    // Buttons.
    void PressedFightBtn();
    void RollCardBtn();
    void PressedBarrackBtn();
    void PressTroopGuideBtn();
    void PressedSettingBtn();
    void PressedWatchAds();
    // The unlock notice of the first soldier kind unlocked at `levelPlay`, unless it was shown.
    void UnlockNoticeAt(int levelPlay);
    // The "+ N" button shows and pays `amount`.
    void ShowGoldAdsAdd(int amount);

    // --- In-battle controls ---
    void SetAmountUserTxt(int amount);
    void SetAmountEnemyTxt(int amount);
    void SetSpeed();
    void SetAutoPlay();
    void AutoSpawnSoldier();
    void OnSpawnSoliderPressed();
    void StopAllCoroutineIngame();
    void TurnOffAutoSpawnSoldier();
    void ActiveNoticeBtn(const std::string& notice);
    void OnPausePressed();
    void OnSpeedPressed();
    void OnAutoPlay();

    // --- The gateways the screens share (adverts, analytics, gold, notices) ---
    // Runs `onClosed` after an interstitial, or at once when none is shown.
    static void ShowInterstitial(std::function<void()> onClosed);
    // Runs `onRewarded` only for an advert watched to the end; with none ready, a short notice.
    static void ShowRewarded(std::function<void()> onRewarded);
    static void Track(const std::string& name);
    static void Notice(const std::string& text);
    // Adds `gold` to the save at once; the display stays as it is.
    static void PayGold(int gold);
    // Flies the coins to the display, which then counts the last `gold` up to the saved total.
    static void ShowCoinFlight(int gold);
    // Both: paid now, shown by the coins.
    static void PayWithCoins(int gold);

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    // The back key pauses a battle, and resumes it on the pause screen.
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Coroutine CoroutineActiveNoticeBtn(std::string notice);
    Coroutine CoroutineUIAutoSpawnSoldier();
    Coroutine CoroutineAutoSpawnSoldier();

    // Once, on the first screen after a damaged save was kept aside: the notice naming the kept file.
    void ShowRecoveryNotice(GameController& controller);
    void SetAmountTxt(Text* label, RectTransform* avatar, Image* hit, int amount);
    void ShowBubbleAt(Image* button, const std::string& notice);
    void HideHand();

    bool fightRequested_ = false;  // an interstitial before the fight is showing
};

}  // namespace sf
