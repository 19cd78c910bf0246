/*
 * Runs the lose screen: OnStart works out and pays the reward, pops the panel in and lets the
 * coins fly once it is up. From there the player can watch an advert for a replay, watch one for
 * extra gold, or press next; each of these does its work in a callback handed to UIManager. Replay
 * and next both leave through BackToArrangement. The flag paidShown_ links the pop, the coin
 * flight and next, so the payment is shown once per opening.
 */
#include "ui/LoseGameUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "army/BattlePay.h"
#include "battle/Manager.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/EconomyUI.h"
#include "ui/UIManager.h"
#include "ui/WingameUI.h"
#include "units/CameraManager.h"

namespace sf {

LoseGameUI* LoseGameUI::instance = nullptr;

namespace {

constexpr float kPopSeconds = 0.25f;

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// The lose screen's way back to the arrangement of the same level (next and the replay share it).
void BackToArrangement(GameObject& panel) {
    panel.SetActive(false);
    Manager* manager = Manager::instance;
    // Without a Manager only the panel is hidden.
    if (!manager) return;
    manager->RecycleCharacter();
    manager->OnPreStart();
    if (CameraManager::instance) CameraManager::instance->stateGame = StateGame::DisposeTroop;
    manager->isEndGame = false;
    manager->isFighting = false;
}

}  // namespace

// Looked up on losePanel at first use and kept until OnDestroy. While the shell or its panel is
// missing the result is null, and the next call tries again.
LoseGameUI* LoseGameUI::Instance() {
    if (!instance && UIManager::instance && UIManager::instance->losePanel)
        instance = UIManager::instance->losePanel->GetComponent<LoseGameUI>();
    return instance;
}

void LoseGameUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LoseGameUI::RemapReferences(const CloneMap& map) {
    goldAdsTxt = map.Map(goldAdsTxt);
    goldRewardTxt = map.Map(goldRewardTxt);
    watchAdsBtn = map.Map(watchAdsBtn);
    popup = map.Map(popup);
}

int LoseGameUI::BaseForLoss(const std::vector<int>& winGold, int levelPlay) {
    // The level before the lost one pays what a win of it paid: the same entry of the same list.
    return WingameUI::GoldForWin(winGold, levelPlay);
}

int LoseGameUI::RewardForLoss(int maxEnemy, int enemyAlive, int base) {
    return BattlePay::RewardForLoss(maxEnemy, enemyAlive, base);
}

void LoseGameUI::OnStart() {
    GameController* controller = GameController::instance;
    Manager* manager = Manager::instance;
    // The panel stays as it was when either is missing, since both the base and the enemy counts
    // come from them.
    if (!controller || !manager) return;
    gameObject().SetActive(true);
    Show(watchAdsBtn, true);
    // Stands in for the gold table when none is assigned, so the base is still computed, from an
    // empty list.
    static const std::vector<int> kNone;
    const int base = BaseForLoss(
        controller->scriptableGoldWinLevel ? controller->scriptableGoldWinLevel->gold.gold : kNone,
        controller->LevelPlay());
    gold = base;
    goldReward = RewardForLoss(manager->maxAmountEnemySoldier, manager->AmountEnemySolider(), base);
    // The advert offer is three times the full base, whatever share was killed: a base of 200
    // offers 600.
    gold = base * 3;
    if (goldAdsTxt) goldAdsTxt->text = std::to_string(gold);
    if (goldRewardTxt) goldRewardTxt->text = std::to_string(goldReward);
    // Paid now and saved; the coins that fly once the panel is up only show it.
    paidShown_ = false;
    if (goldReward > 0) UIManager::PayGold(goldReward);
    if (popup) {
        popup->localScale = Vector3(0, 0, 0);
        // The coins wait for the pop to end; without a popup they fly at once.
        TweenManager::Instance().Scale(*popup, 1.f, kPopSeconds).SetEase(Ease::OutBack).OnComplete([this] {
            EventAnim();
        });
    } else {
        EventAnim();
    }
}

// Reached when the pop completes. If next was pressed first, the flag is already set and no coins
// fly over the arrangement screen.
void LoseGameUI::EventAnim() {
    if (paidShown_) return;
    paidShown_ = true;
    if (goldReward > 0) UIManager::ShowCoinFlight(goldReward);
}

void LoseGameUI::OnWatchAds() {
    UIManager::Track("x3_Power");
    UIManager::ShowRewarded([this] {
        UIManager* shell = UIManager::instance;
        Manager* manager = Manager::instance;
        if (!shell || !manager) return;
        Show(shell->goldAdsAddObj, false);
        // Set before OnFight, so the flag is already in place when the new battle starts.
        // BackToArrangement comes between them because it recycles the old characters and clears
        // the end-of-battle flags.
        manager->isReplayWatchAds = true;
        BackToArrangement(gameObject());
        shell->OnFight();
    });
}

void LoseGameUI::OnWatchAdsAddGold() {
    UIManager::Track("Gold_Ads_End");
    UIManager::ShowRewarded([this] {
        if (UIManager::instance) Show(UIManager::instance->goldAdsAddObj, false);
        // Hiding the button also tells OnNextPressed that the offer is used up: it checks
        // activeSelf before putting the same offer on the arrangement screen.
        Show(watchAdsBtn, false);
        UIManager::PayWithCoins(gold);
    });
}

void LoseGameUI::OnNextPressed() {
    UIManager::ShowInterstitial([this] {
        if (!paidShown_) {
            paidShown_ = true;
            // Next came before the coins flew. The gold is already saved, so the total is written
            // straight to the display, and the flag set above keeps a late pop from starting the
            // flight.
            if (EconomyUI* economy = EconomyUI::Instance(); economy && GameController::instance)
                economy->SetGoldTxt(GameController::instance->Gold());
        }
        UIManager* shell = UIManager::instance;
        if (shell) {
            Show(shell->ingamePanel, false);
            Show(shell->bottom, true);
            Show(shell->settingBtn, true);
            Show(shell->troopGuideBtn, true);
        }
        // The "+ N" button waits for the arrangement screen: under this panel it peeks out over the
        // battle buttons. Not once this panel's own advert has paid.
        if (shell && watchAdsBtn && watchAdsBtn->activeSelf()) shell->ShowGoldAdsAdd(gold);
        BackToArrangement(gameObject());
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
            sound->PlayBGAudioSource(sound->campaignBG, true);
        // Gold paid on this screen can change how the roll card's price is shown, so it is
        // refreshed on the way out.
        if (shell) shell->SetGoldRollCard();
    });
}

}  // namespace sf
