/*
 * Runs the win screen from the payout to the return to the arrangement screen. OnStart adds the
 * gold to the save straight away, then lets the popup grow, and the end of that tween starts the
 * coins, which are display only. The flag paidShown_ joins this to the next button, which may be
 * pressed before the coins have flown. Pressing next closes the panel, puts the battle back to its
 * pre-start state and then raises the notices and prompts due at the new level.
 */
#include "ui/WingameUI.h"

#include <string>

#include "army/BattlePay.h"
#include "battle/Manager.h"
#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/EconomyUI.h"
#include "ui/UIManager.h"
#include "units/CameraManager.h"

namespace sf {

WingameUI* WingameUI::instance = nullptr;

namespace {

constexpr float kPopSeconds = 0.25f;

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

WingameUI* WingameUI::Instance() {
    // The lookup runs only while nothing is cached, so a null result is tried again on the next
    // call.
    if (!instance && UIManager::instance && UIManager::instance->winPanel)
        instance = UIManager::instance->winPanel->GetComponent<WingameUI>();
    return instance;
}

void WingameUI::OnDestroy() {
    // Clearing the cached pointer makes the next Instance() call look the panel up again.
    if (instance == this) instance = nullptr;
}

void WingameUI::RemapReferences(const CloneMap& map) {
    goldTxt = map.Map(goldTxt);
    goldAdsTxt = map.Map(goldAdsTxt);
    watchAdsBtn = map.Map(watchAdsBtn);
    popup = map.Map(popup);
}

int WingameUI::GoldForWin(const std::vector<int>& winGold, int levelPlay) {
    return BattlePay::GoldForWin(winGold, levelPlay);
}

std::string WingameUI::PaceEvent(int levelPlay, float levelSpeed) {
    // Due when the level just won is a multiple of ten. Level 1 also leaves a remainder of 1 but
    // has no won level before it. For example, level 21 with a time of 700 gives "Difficult_20_M".
    if (levelPlay % 10 != 1 || levelPlay == 1) return "";
    // The limits belong to the slower band: exactly 600 is "M" and exactly 1200 is "H".
    const char* pace = levelSpeed < 600 ? "E" : levelSpeed < 1200 ? "M" : "H";
    return "Difficult_" + std::to_string(levelPlay - 1) + "_" + pace;
}

void WingameUI::OnStart() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    Show(watchAdsBtn, true);
    gameObject().SetActive(true);
    const int levelPlay = controller->LevelPlay();
    const std::string pace = PaceEvent(levelPlay, controller->LevelSpeed());
    if (!pace.empty()) {
        UIManager::Track(pace);
        Log::Info("battle time since the last report: " + std::to_string(controller->LevelSpeed()) + " s");
        // Reset only after the event and the log line have used the time, so the next report
        // starts from zero.
        controller->SetLevelSpeed(0);
    }
    static const std::vector<int> kNone;
    gold =
        GoldForWin(controller->scriptableGoldWinLevel ? controller->scriptableGoldWinLevel->gold.gold : kNone,
                   levelPlay);
    if (goldTxt) goldTxt->text = std::to_string(gold);
    if (goldAdsTxt) goldAdsTxt->text = std::to_string(gold * 3);
    // Paid now and saved; the coins that fly once the panel is up only show it.
    paidShown_ = false;
    UIManager::PayGold(gold);
    if (popup) {
        popup->localScale = Vector3(0, 0, 0);
        // Grows from the zero scale set above, going slightly past full size before settling.
        // Without a popup there is no tween to wait for, so the coins start directly.
        TweenManager::Instance().Scale(*popup, 1.f, kPopSeconds).SetEase(Ease::OutBack).OnComplete([this] {
            EventAnim();
        });
    } else {
        EventAnim();
    }
}

void WingameUI::EventAnim() {
    // Whichever comes first, the end of the pop or the next button, takes the flag, so the coins
    // fly at most once per opening.
    if (paidShown_) return;
    paidShown_ = true;
    UIManager::ShowCoinFlight(gold);
}

void WingameUI::OnWatchAds() {
    UIManager::Track("Gold_Ads_End");
    UIManager::ShowRewarded([this] {
        // Hidden only once the reward is earned, so an advert that was not watched to the end
        // leaves the offer open.
        Show(watchAdsBtn, false);
        // Comes on top of what OnStart already paid: a win of 50 brings 150 more, 200 in all.
        UIManager::PayWithCoins(gold * 3);
    });
}

void WingameUI::OnNextPressed() {
    UIManager::ShowInterstitial([this] {
        // Pressed before the coins flew: the display simply shows the total.
        if (!paidShown_) {
            // Set before the panel closes, so a pop that finishes later does not send the coins
            // after all.
            paidShown_ = true;
            if (EconomyUI* economy = EconomyUI::Instance(); economy && GameController::instance)
                economy->SetGoldTxt(GameController::instance->Gold());
        }
        gameObject().SetActive(false);
        UIManager* shell = UIManager::instance;
        Manager* manager = Manager::instance;
        GameController* controller = GameController::instance;
        if (!shell || !manager || !controller) return;
        shell->SpawnLevelCampaign();
        Show(shell->ingamePanel, false);
        Show(shell->bottom, true);
        Show(shell->settingBtn, true);
        Show(shell->troopGuideBtn, true);
        manager->RecycleCharacter();
        manager->OnPreStart();
        if (CameraManager::instance) CameraManager::instance->stateGame = StateGame::DisposeTroop;
        manager->isEndGame = false;
        manager->isFighting = false;
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
            sound->PlayBGAudioSource(sound->campaignBG, true);
        shell->SetGoldRollCard();
        // The level was already raised by the win, so the notice and the prompts below concern the
        // level about to be arranged.
        const int levelPlay = controller->LevelPlay();
        shell->UnlockNoticeAt(levelPlay);
        // The roll button comes after the first win (its tutorial shows it where there is one).
        if (!shell->laterScreens.startLevelTutorial && shell->rollCardBtn)
            shell->rollCardBtn->gameObject().SetActive(true);
        // Level 2 means the first level was just won. The size test guards the read of entry 1,
        // and the prompt is due only while that entry is 0.
        if (levelPlay == 2 && controller->activeTutorial.size() > 1 && controller->activeTutorial[1] == 0) {
            if (shell->laterScreens.startLevelTutorial) shell->laterScreens.startLevelTutorial(levelPlay);
        } else if (levelPlay == 11 && controller->Rate() == 0) {
            if (shell->laterScreens.openRate) shell->laterScreens.openRate();
        }
    });
}

}  // namespace sf
