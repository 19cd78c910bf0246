/*
 * Runs the main screen around the battle: the level strip, the roll button, the fight button, the
 * in-battle controls, and the helpers that pay gold, show notices and open adverts. Start fills
 * the screen from the saved state in GameController; a fight press goes through an interstitial to
 * OnFight, which starts Manager's battle and swaps the bottom bar for the ingame panel. During the
 * battle, two coroutines share Manager's countSoldierSpawn: one adds units to that stock, the
 * other spends them when auto play is on. Other screens are reached through the laterScreens
 * hooks, which are optional and tested before each call.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "army/CardRoll.h"
#include "army/GroundController.h"
#include "army/KindUnlock.h"
#include "battle/Manager.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyInput.h"
#include "platform/storage/SaveStores.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "presentation/LanguageManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "services/BridgeController.h"
#include "state/GameController.h"
#include "ui/CoinEffectUI.h"
#include "ui/EconomyUI.h"
#include "ui/InfoCardSoldier.h"
#include "ui/LevelChildUI.h"
#include "ui/NoticeUI.h"
#include "ui/PauseGameUI.h"
#include "units/CameraManager.h"
#include "units/Character.h"

namespace sf {

UIManager* UIManager::instance = nullptr;

namespace {

GameController* Controller() {
    return GameController::instance;
}

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// True only in the camera's DisposeTroop state. SetGoldRollCard uses it to keep the roll hint off
// at other times.
bool Arranging() {
    return CameraManager::instance && CameraManager::instance->stateGame == StateGame::DisposeTroop;
}

// Entry i is the price of the roll bought after i earlier ones. The pointer leads into the
// controller's own data, so callers use it at once and don't keep it; null means there is no
// controller or no price table.
const std::vector<int>* RollPrices() {
    const GameController* controller = Controller();
    if (!controller || !controller->scriptableDataGoldRoll) return nullptr;
    return &controller->scriptableDataGoldRoll->gold.gold;
}

// The player's language's notice that a damaged save was kept aside, with the kept file's name on a
// line of its own; the stores' own wording when the text is missing.
std::string RecoveryText(const GameController& controller, const SaveStores& stores, std::string fallback) {
    const LanguageManager* languages = LanguageManager::instance;
    // A negative language becomes a huge unsigned index here, so the single upper-bound test below
    // rejects it too.
    const auto index = static_cast<std::size_t>(controller.Language());
    if (!languages || !languages->scriptableLanguage || index >= languages->scriptableLanguage->listLanguages.size())
        return fallback;
    const std::string& text = languages->scriptableLanguage->listLanguages[index].contentLanguages.noticeSaveRecovered;
    if (text.empty()) return fallback;
    return text + "\n" + stores.keptBrokenSave().filename().string();
}

}  // namespace

// The first shell to wake keeps the instance. OnDestroy clears it only for its owner, so
// destroying a second shell doesn't disconnect the first.
void UIManager::Awake() {
    if (!instance) instance = this;
}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Passes the shell's references through the clone map, grouped by type so one loop serves many
// fields. A new GameObject, Text or Image field has to join its list here, or the copy keeps the
// old pointer.
void UIManager::RemapReferences(const CloneMap& map) {
    for (GameObject** object :
         {&barrackPanel,       &ratePanel,     &winPanel,     &losePanel,     &ingamePanel,
          &pausePanel,         &rollPanel,     &economyPanel, &noticePanel,   &troopInfoPanel,
          &unlockSoldierPanel, &tutorialPanel, &settingPanel, &shopPanel,     &rollCardSmaller,
          &rollCardBigger,     &troopGuideBtn, &settingBtn,   &goldAdsAddObj, &bottom,
          &noticeRollCard,     &levelStrip,    &noticeBtnObj, &prefabInfoSoldier})
        *object = map.Map(*object);
    for (Text** text :
         {&levelTxt, &goldRollCard, &goldAdsAddTxt, &amountSoldierUserTxt, &amountSoldierEnemyTxt, &autoLabel,
          &xSpeedLabel, &countSoldierSpawnTxt, &noticeBtnTxt})
        *text = map.Map(*text);
    for (Image** image : {&animUserSoldier, &animEnemySoldier, &autoImg, &xSpeedImg, &autoSpawnSoldierImg})
        *image = map.Map(*image);
    parentLevel = map.Map(parentLevel);
    parentUiFollow = map.Map(parentUiFollow);
    rollCardBtn = map.Map(rollCardBtn);
    fightBtn = map.Map(fightBtn);
    fightButton = map.Map(fightButton);
    avtUserSoldier = map.Map(avtUserSoldier);
    avtEnemySoldier = map.Map(avtEnemySoldier);
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void UIManager::Start() {
    // Everything here depends on the controller, so without one the screen stays as it was laid
    // out.
    GameController* controller = Controller();
    if (!controller) return;
    SpawnLevelCampaign();
    SetGoldRollCard();
    UnlockNoticeAt(controller->LevelPlay());
    const int level = controller->LevelPlay();
    // Level 2 hides the button for the roll tutorial; without the tutorials it simply shows.
    const bool rollTutorialDone = controller->activeTutorial.size() > 1 && controller->activeTutorial[1] != 0;
    const bool rollShown = CardRoll::OfferedOnLevel(level) &&
                           (level >= 3 || rollTutorialDone || !laterScreens.startLevelTutorial);
    // Must come before the level tutorial: on level 2 that tutorial hides this button itself, and
    // completing it brings the button back.
    Show(rollCardBtn ? &rollCardBtn->gameObject() : nullptr, rollShown);
    if (level <= 2 && laterScreens.startLevelTutorial) laterScreens.startLevelTutorial(level);
    // The rating prompt opens on level 11 only, and only while the saved rating is still 0.
    if (level == 11 && controller->Rate() == 0 && laterScreens.openRate) laterScreens.openRate();
    ShowRecoveryNotice(*controller);
}

void UIManager::ShowRecoveryNotice(GameController& controller) {
    if (!controller.stores) return;
    // Taking the notice gives an optional: empty when there is nothing to report, otherwise the
    // stores' wording, which is handed on as the fallback text.
    std::optional<std::string> notice = controller.stores->TakeRecoveryNotice();
    if (notice) Notice(RecoveryText(controller, *controller.stores, std::move(*notice)));
}

void UIManager::UnlockNoticeAt(int levelPlay) {
    const GameController* controller = Controller();
    if (!controller) return;
    // A negative kind means no unlock is due at this level.
    const int kind = KindUnlock::DueAt(*controller, levelPlay);
    if (kind >= 0 && laterScreens.openUnlock) laterScreens.openUnlock(kind);
}

void UIManager::Update() {
    // Escape works as a toggle: it resumes when the pause panel is open and otherwise pauses, but
    // only while a battle is being fought.
    if (!KeyInput::GetKeyDown("Escape") || !pausePanel) return;
    if (pausePanel->activeSelf()) {
        if (PauseGameUI* pause = PauseGameUI::Instance()) pause->OnResumePressed();
    } else if (Manager::instance && Manager::instance->isFighting) {
        OnPausePressed();
    }
}

// The fight button and the strip are worked out afresh each frame, so code that places cards or
// opens panels need not report to them.
void UIManager::LateUpdate() {
    // Greyed while there is nothing to fight with, so the refusal is visible.
    if (fightButton) fightButton->interactable = CanFight();
    if (levelStrip && ingamePanel) {
        // The open barrack lifts the field up under the strip: it would cover the front row.
        const bool shown = !ingamePanel->activeSelf() && !(barrackPanel && barrackPanel->activeSelf());
        // SetActive is called only on a change, not on every frame.
        if (levelStrip->activeSelf() != shown) levelStrip->SetActive(shown);
    }
}

// ---------------------------------------------------------------------------------------------------
// Level strip

int UIManager::FirstLevelOfStrip(int levelPlay, int amount) {
    // Guards the division and modulo below against zero.
    if (amount <= 0) return std::max(levelPlay, 1);
    // Gives the first level of the page that holds levelPlay. With 5 boxes, level 7 gives 5 * (1 -
    // 0) + 1 = 6, and level 10 gives 5 * (2 - 1) + 1 = 6. Without the subtraction, a multiple such
    // as 10 would already show the next page, starting at 11.
    return amount * (levelPlay / amount - (levelPlay % amount == 0 ? 1 : 0)) + 1;
}

bool UIManager::IsTowerLevel(int lv) {
    const GameController* controller = Controller();
    if (!controller || !controller->scriptableDataLevelCampaign) return false;
    // Campaign levels only: a generated level is drawn when it is reached.
    const auto& levels = controller->scriptableDataLevelCampaign->dataAllLevel.dataLevels;
    // Levels count from 1 and the table from 0, so both ends are checked before lv - 1 is used as
    // an index.
    return lv >= 1 && lv <= static_cast<int>(levels.size()) &&
           levels[static_cast<size_t>(lv - 1)].hpTower > 0;
}

void UIManager::SpawnLevelCampaign() {
    const GameController* controller = Controller();
    if (!controller || !prefabLevel) return;
    const int levelPlay = controller->LevelPlay();
    const int first = FirstLevelOfStrip(levelPlay, amountLevelObj);
    for (int k = 0; k < amountLevelObj; ++k) {
        // A reference to the array slot, so a box made below is kept there and a later call only
        // refreshes it instead of spawning a second row.
        LevelChildUI*& box = levelChildUIs[k];
        if (!box) {
            GameObject* copy = ObjectPool::Instance().Spawn(*prefabLevel, parentLevel);
            copy->transform().localScale = Vector3(1, 1, 1);
            box = copy->GetComponent<LevelChildUI>();
            if (!box) continue;
            box->NameForSlot(k);
        }
        // Slot k shows level first + k. With 5 boxes on level 7 the strip reads 6 to 10: 6 is
        // complete, 7 is playing and 8 to 10 have no state.
        const int lv = first + k;
        box->SetLevelText(lv);
        box->SetTower(IsTowerLevel(lv));
        const eStateLevelUI state = lv == levelPlay  ? eStateLevelUI::Playing
                                    : lv < levelPlay ? eStateLevelUI::Complete
                                                     : eStateLevelUI::None;
        box->SetState(state, stateLevel);
    }
}

// ---------------------------------------------------------------------------------------------------
// Roll-card button

void UIManager::SetGoldRollCard() {
    const GameController* controller = Controller();
    const std::vector<int>* prices = RollPrices();
    if (!controller || !prices || prices->empty()) return;
    const int bought = controller->AmountRollCard();
    // With a table of 3 prices, 0 to 2 rolls bought still have a price and show the smaller
    // button. From 3 on the bigger one shows, and the last price serves only for the affordability
    // test below.
    const bool priced = bought >= 0 && bought < static_cast<int>(prices->size());
    const int price = priced ? (*prices)[static_cast<size_t>(bought)] : prices->back();
    if (priced) SetPriceTxt(goldRollCard, price);
    Show(rollCardSmaller, priced);
    Show(rollCardBigger, !priced);
    // The marker needs both enough gold and the arranging state, so this method has to run again
    // when the gold changes, as PayGold does.
    if (controller->Gold() >= price && Arranging()) {
        Show(noticeRollCard, true);
        // After a lost battle the hand also points at the roll button, at the button's position
        // with z set to 0.
        if (Manager::instance && Manager::instance->isLose && laterScreens.showHand && rollCardBtn) {
            if (const auto* rect = rollCardBtn->gameObject().GetComponent<RectTransform>()) {
                const Vector2 at = rect->position();
                laterScreens.showHand(Vector3(at.x, at.y, 0));
            }
        }
    } else {
        Show(noticeRollCard, false);
    }
}

void UIManager::SetPriceTxt(Text* txt, int price) {
    if (!txt || !Controller()) return;
    txt->text = std::to_string(price);
    // Gold equal to the price counts as enough, the same rule RollCardBtn applies when it refuses
    // a roll.
    txt->color = Controller()->Gold() < price ? priceShortColor : priceColor;
}

void UIManager::RollCardBtn() {
    GameController* controller = Controller();
    const std::vector<int>* prices = RollPrices();
    if (!controller || !prices || prices->empty()) return;
    // The hint goes away on any press that gets this far, even if the roll is then refused.
    HideHand();
    const int bought = controller->AmountRollCard();
    // Past the end of the price table gold no longer buys a roll, so the offers screen opens
    // instead. This return also keeps the index below in range from above, while the max keeps it
    // in range from below.
    if (bought >= static_cast<int>(prices->size())) {
        if (laterScreens.openRollOffers) laterScreens.openRollOffers();
        return;
    }
    const int price = (*prices)[static_cast<size_t>(std::max(bought, 0))];
    // This only refuses the roll. No gold is taken in this method.
    if (controller->Gold() < price) {
        Notice("Not Enough Gold");
        return;
    }
    // The roll pays, makes and saves its card in one step; the shell only opens it.
    if (laterScreens.startRollCard) laterScreens.startRollCard(true);
}

// ---------------------------------------------------------------------------------------------------
// Fight

bool UIManager::CanFight() const {
    // Decides both the button's look in LateUpdate and whether PressedFightBtn accepts a press, so
    // the two can't disagree.
    const Manager* manager = Manager::instance;
    const GameController* controller = Controller();
    if (!manager || !controller) return false;
    // A start routine that is still running counts as busy, as does a battle that is being fought
    // or has ended.
    if (manager->isFighting || manager->isEndGame || manager->IsRunning(manager->onStartRoutine))
        return false;
    // At least one card must stand on the field. A negative position marks a card that is not
    // placed, and empty entries are skipped.
    const auto& cards = controller->dataUserDisposeTroop.disposeSoliders;
    return std::any_of(cards.begin(), cards.end(),
                       [](const auto& card) { return card && card->position >= 0; });
}

void UIManager::PressedFightBtn() {
    if (fightRequested_ || !CanFight()) return;
    // Holds off further presses while the advert is open; the closing callback releases it before
    // the battle starts.
    fightRequested_ = true;
    ShowInterstitial([this] {
        fightRequested_ = false;
        Show(goldAdsAddObj, false);
        OnFight();
    });
}

void UIManager::OnFight() {
    Manager* manager = Manager::instance;
    // A second press (or a second closing advert) must not start the battle again.
    if (!manager || manager->isFighting || manager->isEndGame || manager->IsRunning(manager->onStartRoutine))
        return;
    // Comes before the labels are filled, so the spawn count shown below is the one left by the
    // manager's own start.
    manager->OnStart();
    SetSpeed();
    SetAutoPlay();
    Show(ingamePanel, true);
    Show(bottom, false);
    Show(settingBtn, false);
    Show(troopGuideBtn, false);
    if (countSoldierSpawnTxt) countSoldierSpawnTxt->text = "x" + std::to_string(manager->countSoldierSpawn);
    AutoSpawnSoldier();
    // Stopping the previous counter first leaves one running; two together would hand out units at
    // twice the rate.
    StopCoroutine(coAutoSpawnSoldierUI);
    coAutoSpawnSoldierUI = StartCoroutine(CoroutineUIAutoSpawnSoldier());
}

void UIManager::OnFightBegan(int /*level*/) {
    // An active ingame panel means the screen has already been switched, by OnFight or an earlier
    // call. Otherwise the same switch is made here, but neither spawn routine is started.
    if (!ingamePanel || ingamePanel->activeSelf()) return;
    SetSpeed();
    SetAutoPlay();
    Show(ingamePanel, true);
    Show(bottom, false);
    Show(settingBtn, false);
    Show(troopGuideBtn, false);
    Show(goldAdsAddObj, false);
    if (countSoldierSpawnTxt && Manager::instance)
        countSoldierSpawnTxt->text = "x" + std::to_string(Manager::instance->countSoldierSpawn);
}

void UIManager::SetLevelText(int lv) {
    if (!levelTxt) return;
    const std::string word = LanguageManager::instance ? LanguageManager::instance->level : std::string();
    levelTxt->text = word + " " + std::to_string(lv);
}

// ---------------------------------------------------------------------------------------------------
// Other buttons

void UIManager::PressedSettingBtn() {
    // The settings open when the interstitial closes, or at once when there is no bridge.
    ShowInterstitial([this] {
        if (laterScreens.openSetting) laterScreens.openSetting();
    });
}

void UIManager::PressedBarrackBtn() {
    if (laterScreens.openBarrack) laterScreens.openBarrack();
}

void UIManager::PressTroopGuideBtn() {
    if (laterScreens.openTroopGuide) laterScreens.openTroopGuide();
}

void UIManager::ShowGoldAdsAdd(int amount) {
    // Kept as a number because PressedWatchAds pays this value once the advert has been rewarded.
    goldAdsAdd = amount;
    if (goldAdsAddTxt) goldAdsAddTxt->text = "+ " + std::to_string(amount);
    Show(goldAdsAddObj, true);
}

void UIManager::PressedWatchAds() {
    ShowRewarded([this] {
        // The amount is the number the button was given, not its label read back.
        if (!goldAdsAddObj || !goldAdsAddObj->activeSelf()) return;
        PayWithCoins(goldAdsAdd);
        // Hiding the button uses up the offer: a second reward callback would fail the active
        // check above and pay nothing.
        Show(goldAdsAddObj, false);
    });
}

void UIManager::HideHand() {
    if (laterScreens.hideHand) laterScreens.hideHand();
}

// ---------------------------------------------------------------------------------------------------
// Touch helpers

InfoCardSoldier* UIManager::SpawnInfoSoldier(int id, int level, Transform* target) {
    if (!prefabInfoSoldier) return nullptr;
    GameObject* copy = ObjectPool::Instance().Spawn(*prefabInfoSoldier, parentUiFollow);
    auto* card = copy->GetComponent<InfoCardSoldier>();
    // The copy comes from a pool, so its kind, level and target are set on each spawn. The result
    // is null when there is no prefab or the copy has no card component.
    if (card) card->OnStart(id, level, target);
    return card;
}

// This and the next three helpers read only the touch at index 0, so a second finger has no effect
// on them while the first is down.
bool UIManager::OnPointerDown() {
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
}

bool UIManager::OnPointerUp() {
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
}

bool UIManager::IsPoiterUI() {
    if (Input::touchCount() == 0 || !EventSystem::current) return false;
    // The event system is asked by finger id, not by the touch's index.
    return EventSystem::current->IsPointerOverGameObject(Input::GetTouch(0).fingerId);
}

Vector3 UIManager::PositionTouch() {
    // No touch gives a default Vector3, which is no marker of its own, so a caller has to know
    // that a touch exists.
    if (Input::touchCount() == 0) return Vector3();
    const Vector2 p = Input::GetTouch(0).position;
    return Vector3(p.x, p.y, 0);
}

// ---------------------------------------------------------------------------------------------------
// In-battle controls

void UIManager::SetAmountUserTxt(int amount) {
    SetAmountTxt(amountSoldierUserTxt, avtUserSoldier, animUserSoldier, amount);
}

void UIManager::SetAmountEnemyTxt(int amount) {
    SetAmountTxt(amountSoldierEnemyTxt, avtEnemySoldier, animEnemySoldier, amount);
}

void UIManager::SetAmountTxt(Text* label, RectTransform* avatar, Image* hit, int amount) {
    if (!label) return;
    const std::string shown = std::to_string(amount);
    // The label's own text serves as the last known amount, so repeating the same number plays no
    // animation.
    if (label->text != shown) {
        auto pulse = [](RectTransform& rect, float seconds) {
            // A pulse cut short by the next change would leave the element enlarged. The old tween
            // is ended and the scale put back to 1 before the new one goes up to 1.2 and back.
            TweenManager::Instance().KillTweensOf(&rect.transform());
            rect.transform().localScale = Vector3(1, 1, 1);
            UiTweens::DOScale(rect, 1.2f, seconds).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
        };
        if (RectTransform* rect = label->rectTransform()) pulse(*rect, 0.2f);
        if (avatar) pulse(*avatar, 0.1f);
        if (hit) {
            // The avatar's hit, played from its start: a flash of its tint, its own colour kept.
            hit->gameObject().SetActive(true);
            TweenManager& tweens = TweenManager::Instance();
            // The tint's address is the tween's identity: SetTarget below registers it, so the
            // next hit can find and end a flash still fading.
            tweens.KillTweensOf(&hit->tint);
            hit->tint = avatarHitColor;
            // The lambdas hold the raw image pointer, so the tween is linked to the image's object
            // and must not outlive it.
            tweens.To([hit] { return hit->tint; }, [hit](Color c) { hit->tint = c; }, Color::white(), 0.3f)
                .SetEase(Ease::Linear)
                .SetTarget(&hit->tint)
                .SetLink(hit->gameObject());
        }
    }
    label->text = shown;
}

void UIManager::SetSpeed() {
    const GameController* controller = Controller();
    if (!controller) return;
    // Only a saved value of 1 means fast; anything else falls back to normal speed and sprite 0.
    const int x = controller->XSpeed() == 1 ? 1 : 0;
    if (xSpeedImg && xSpeedSprite[static_cast<size_t>(x)])
        xSpeedImg->sprite = xSpeedSprite[static_cast<size_t>(x)];
    if (xSpeedLabel) xSpeedLabel->text = x == 1 ? "x1.5" : "x1";
    // This sets the real game speed, not just the button's look, so calling it also replaces the
    // zero scale set by OnPausePressed.
    Time::SetTimeScale(x == 1 ? 1.5f : 1.0f);
}

void UIManager::SetAutoPlay() {
    const GameController* controller = Controller();
    if (!controller) return;
    // Only the button's look is updated here. The spawning loop is started by AutoSpawnSoldier and
    // stopped separately.
    const size_t on = controller->AutoPlay() ? 1 : 0;
    if (autoImg && autoSprite[on]) autoImg->sprite = autoSprite[on];
    if (autoImg) autoImg->color = on ? Color::white() : Color(0.75f, 0.78f, 0.85f, 1);
    if (autoLabel) autoLabel->color = on ? Color(1, 0.784f, 0.239f, 1) : Color::white();
}

void UIManager::AutoSpawnSoldier() {
    const GameController* controller = Controller();
    if (!controller || !controller->AutoPlay()) return;
    // Restarting drops any earlier loop, so units are never spent by two at once.
    StopCoroutine(coAutoSpawnSoldier);
    coAutoSpawnSoldier = StartCoroutine(CoroutineAutoSpawnSoldier());
}

void UIManager::TurnOffAutoSpawnSoldier() {
    StopCoroutine(coAutoSpawnSoldier);
}

void UIManager::OnSpawnSoliderPressed() {
    Manager* manager = Manager::instance;
    // Serves both the player's press and the automatic loop, so the conditions are checked here
    // for both: a battle in progress, a unit in stock and a flag to spawn at.
    if (!manager || !manager->isFighting || manager->countSoldierSpawn <= 0 || !manager->flag) return;
    const Vector3 at = manager->flag->transform().position();
    if (Character* unit = manager->SpawnSolider(0, 1, manager->troop1, at, true)) {
        // The unit is added to the user's count before it starts acting.
        manager->AddAmountUserAuto();
        unit->OnStart();
    }
    if (manager->prefabAutoSpawnSoldier) {
        GameObject* effect =
            ObjectPool::Instance().Spawn(*manager->prefabAutoSpawnSoldier, manager->fxParent);
        effect->transform().SetPosition(at);
    }
    manager->countSoldierSpawn -= 1;
    if (countSoldierSpawnTxt) countSoldierSpawnTxt->text = "x" + std::to_string(manager->countSoldierSpawn);
    HideHand();
    // The flag's position is used above even while the flag is hidden; the first spawn makes it
    // visible.
    if (!manager->flag->activeSelf()) manager->flag->SetActive(true);
}

// Adds one unit to the stock every timeAutoSpawn, whether auto play is on or not. The loop has no
// end of its own: StopAllCoroutineIngame or the next OnFight stops it.
Coroutine UIManager::CoroutineUIAutoSpawnSoldier() {
    while (true) {
        if (autoSpawnSoldierImg) {
            TweenManager::Instance().KillTweensOf(autoSpawnSoldierImg);
            autoSpawnSoldierImg->fillAmount = 1;
            // The fill runs from 1 to 0 over the same time as the wait below, so it empties just
            // as the unit is added.
            UiTweens::DOFillAmount(*autoSpawnSoldierImg, 0, timeAutoSpawn).SetEase(Ease::Linear);
        }
        co_await WaitForSeconds{timeAutoSpawn};
        // Manager is looked up again after each wait, since it may have gone in the meantime.
        if (Manager* manager = Manager::instance) {
            manager->countSoldierSpawn += 1;
            if (countSoldierSpawnTxt)
                countSoldierSpawnTxt->text = "x" + std::to_string(manager->countSoldierSpawn);
        }
    }
}

Coroutine UIManager::CoroutineAutoSpawnSoldier() {
    // Tries twice per timeAutoSpawn while the counter adds one, so a saved-up stock drains. If
    // both start together with 3 units, the stock is 2 after half a period, 2 after one, 1 after
    // one and a half, 1 after two and 0 after two and a half.
    co_await WaitForSeconds{timeAutoSpawn * 0.5f};
    while (true) {
        if (Manager::instance && Manager::instance->countSoldierSpawn > 0) OnSpawnSoliderPressed();
        co_await WaitForSeconds{timeAutoSpawn * 0.5f};
    }
}

void UIManager::StopAllCoroutineIngame() {
    StopCoroutine(coAutoSpawnSoldier);
    StopCoroutine(coAutoSpawnSoldierUI);
    // The bubble is normally hidden by the end of its own coroutine, so stopping that early means
    // hiding it here.
    if (IsRunning(coActiveNoticeBtn)) {
        StopCoroutine(coActiveNoticeBtn);
        Show(noticeBtnObj, false);
    }
    // The fill animation is a tween, not a coroutine, so it has to be ended separately.
    if (autoSpawnSoldierImg) TweenManager::Instance().KillTweensOf(autoSpawnSoldierImg);
}

void UIManager::ActiveNoticeBtn(const std::string& notice) {
    if (IsRunning(coActiveNoticeBtn)) {
        // Without this the older bubble's timer would run on and hide the new notice too early.
        StopCoroutine(coActiveNoticeBtn);
        Show(noticeBtnObj, false);
    }
    coActiveNoticeBtn = StartCoroutine(CoroutineActiveNoticeBtn(notice));
}

// The text is taken by value, so the coroutine owns its copy and doesn't depend on the caller's
// string living on.
Coroutine UIManager::CoroutineActiveNoticeBtn(std::string notice) {
    Show(noticeBtnObj, true);
    if (noticeBtnTxt) noticeBtnTxt->text = notice;
    co_await WaitForSeconds{kNoticeBtnSeconds};
    Show(noticeBtnObj, false);
}

void UIManager::ShowBubbleAt(Image* icon, const std::string& notice) {
    // Above the whole button the icon sits on.
    const RectTransform* button = icon ? icon->rectTransform() : nullptr;
    // An icon without a parent is used as the button itself.
    if (button && button->parent()) button = button->parent();
    if (noticeBtnObj && button) {
        if (auto* bubble = noticeBtnObj->GetComponent<RectTransform>()) {
            // Just above the button, kept inside the screen.
            const Rect r = button->worldRect();
            // Lifted clear of the button by its tail.
            const Canvas* canvas = bubble->rootCanvas();
            // The lift is defined in canvas units, while the position below is not, so it is
            // multiplied by the canvas scale.
            const float lift = kBubbleLift * (canvas ? canvas->scaleFactor() : 1.f);
            // Has to be set first: the anchored position read below follows from it.
            bubble->SetPosition(Vector2(r.x + r.width * 0.5f, r.y + r.height + lift));
            if (const RectTransform* area = bubble->parent()) {
                const float wanted = bubble->anchoredPosition.x;
                // Half the free width, less a margin of 24. In an area 1080 wide, a bubble 600
                // wide gets (1080 - 600) / 2 - 24 = 216 to either side. The floor of 0 keeps the
                // clamp's limits in order when the bubble is wider than the area.
                const float room = std::max(0.f, (area->rect().width - bubble->sizeDelta.x) * 0.5f - 24);
                bubble->anchoredPosition.x = std::clamp(wanted, -room, room);
                // The tail still points at the button.
                if (Transform* tail = bubble->transform().Find("Tail")) {
                    if (auto* tailRect = tail->gameObject().GetComponent<RectTransform>()) {
                        // The tail moves by whatever the clamp took away, up to 60 short of the
                        // bubble's edge. In the same example a wanted 300 becomes 216, so the tail
                        // shifts by 84, within its reach of 240.
                        const float reach = std::max(0.f, bubble->sizeDelta.x * 0.5f - 60);
                        tailRect->anchoredPosition.x =
                            std::clamp(wanted - bubble->anchoredPosition.x, -reach, reach);
                    }
                }
            }
        }
    }
    // Outside the placement checks, so the notice appears even when no button was found, at the
    // bubble's last position.
    ActiveNoticeBtn(notice);
}

void UIManager::OnSpeedPressed() {
    GameController* controller = Controller();
    if (!controller || !Manager::instance || !Manager::instance->isFighting) return;
    if (controller->LevelPlay() >= kSpeedUnlockLevel) {
        HideHand();
        // The new value is stored first, because SetSpeed reads it back from the controller.
        controller->SetXSpeed(controller->XSpeed() == 1 ? 0 : 1);
        SetSpeed();
    } else {
        ShowBubbleAt(xSpeedImg, LanguageManager::instance ? LanguageManager::instance->noticeXSpeed : "");
    }
}

void UIManager::OnAutoPlay() {
    GameController* controller = Controller();
    Manager* manager = Manager::instance;
    if (!controller || !manager || !manager->isFighting) return;
    if (controller->LevelPlay() < kAutoPlayUnlockLevel) {
        ShowBubbleAt(autoImg, LanguageManager::instance ? LanguageManager::instance->noticeAutoPlay : "");
        return;
    }
    // Flipped before anything else, since AutoSpawnSoldier and SetAutoPlay below both act on the
    // stored value.
    controller->SetAutoPlay(!controller->AutoPlay());
    HideHand();
    if (controller->AutoPlay()) {
        if (manager->flag && !manager->flag->activeSelf()) manager->flag->SetActive(true);
        if (manager->isFighting) AutoSpawnSoldier();
    } else {
        // Only the spending stops. The counter keeps adding units, which the player can still
        // spend by hand.
        StopCoroutine(coAutoSpawnSoldier);
    }
    SetAutoPlay();
}

// ---------------------------------------------------------------------------------------------------
// Gateways

void UIManager::ShowInterstitial(std::function<void()> onClosed) {
    // Without a bridge the callback runs immediately, so starting a fight or opening the settings
    // never depends on an advert being available.
    if (BridgeController::instance) {
        BridgeController::instance->ShowIntersitialAd(std::move(onClosed));
    } else if (onClosed) {
        onClosed();
    }
}

void UIManager::ShowRewarded(std::function<void()> onRewarded) {
    // Unlike the interstitial, nothing runs without a bridge: no advert, no reward.
    if (BridgeController::instance) BridgeController::instance->ShowRewardedAd(std::move(onRewarded));
}

void UIManager::Track(const std::string& name) {
    if (BridgeController::instance) BridgeController::instance->TrackingDataGame(name);
}

void UIManager::Notice(const std::string& text) {
    // Without a notice panel the text is dropped.
    if (NoticeUI* notice = NoticeUI::Instance()) notice->OnStartNotice(text, eTypeNotice::None);
}

void UIManager::PayGold(int gold) {
    GameController* controller = Controller();
    if (!controller) return;
    // Saved before anything moves: leaving the screen or the game early loses nothing.
    controller->SetGold(controller->Gold() + gold);
    // The new total may change which price is affordable, so the price colour and the roll marker
    // are refreshed.
    if (instance) instance->SetGoldRollCard();
}

void UIManager::ShowCoinFlight(int gold) {
    // Display only; the gold itself has been saved by PayGold. The coin effect is used while it is
    // visible, otherwise the economy panel shows the added amount.
    if (CoinEffectUI* coins = CoinEffectUI::instance; coins && coins->gameObject().activeInHierarchy()) {
        coins->ShowPaidCoins(gold);  // the display counts up to the saved total when they land
    } else if (EconomyUI* economy = EconomyUI::Instance()) {
        economy->ShowAddedGold(gold, true);
    }
}

void UIManager::PayWithCoins(int gold) {
    // Paid before it is shown, because the flight's display counts up to the saved total.
    PayGold(gold);
    ShowCoinFlight(gold);
}

void UIManager::OnPausePressed() {
    // Stops scaled time while the pause panel is up; Update's Escape branch leaves this state
    // through PauseGameUI's resume.
    Time::SetTimeScale(0);
    if (SoundAndAudioManager::instance) SoundAndAudioManager::instance->PauseBGAudioSource();
    Show(pausePanel, true);
}

}  // namespace sf
