#include "ui/TutorialUI.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/storage/SaveStores.h"
#include "platform/ui/RectTransform.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"
#include "ui/NoticeUI.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

Vector3 ScreenPointOf(const Transform& target) {
    if (const auto* rect = target.gameObject().GetComponent<RectTransform>()) {
        const Vector2 at = rect->position();
        return Vector3(at.x, at.y, 0);
    }
    return target.position();
}

// Below and right of the point, so the hand does not hide what it points at.
const Vector2 kHandOffset(24, -36);

}  // namespace

TutorialUI* TutorialUI::instance = nullptr;

TutorialUI* TutorialUI::Instance() {
    // Looked up each time: a panel never shown is destroyed without OnDestroy, so a cached
    // pointer could outlive its scene.
    const UIManager* shell = UIManager::instance;
    instance = shell && shell->tutorialPanel ? shell->tutorialPanel->GetComponent<TutorialUI>() : nullptr;
    return instance;
}

void TutorialUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialUI::LateUpdate() {
    // A hint's hand steps aside while a locked button's bubble says why (it would cover the words)
    // and while the barrack or the unlock screen covers the button it points at.
    const UIManager* shell = UIManager::instance;
    if (eTutorialType != sf::eTutorialType::None || !hand || !shell) return;
    const bool bubble = shell->noticeBtnObj && shell->noticeBtnObj->activeInHierarchy();
    const bool barrack = shell->barrackPanel && shell->barrackPanel->activeInHierarchy();
    const bool unlock = shell->unlockSoldierPanel && shell->unlockSoldierPanel->activeInHierarchy();
    Show(&hand->gameObject(), !bubble && !barrack && !unlock);
}

void TutorialUI::RemapReferences(const CloneMap& map) {
    for (auto& object : tutObj) object = map.Map(object);
    for (auto& anchor : parentHandPos) anchor = anchor ? map.Map(anchor) : nullptr;
    hand = hand ? map.Map(hand) : nullptr;
}

bool TutorialUI::Done(sf::eTutorialType type) {
    const GameController* controller = GameController::instance;
    const int flag = static_cast<int>(type) - 1;
    if (!controller || flag < 0 || flag >= static_cast<int>(controller->activeTutorial.size())) return true;
    return controller->activeTutorial[static_cast<size_t>(flag)] != 0;
}

void TutorialUI::OnStartTutorial(sf::eTutorialType type) {
    eTutorialType = type;
    if (type == sf::eTutorialType::MergeSoldier) {
        if (NoticeUI* notice = NoticeUI::Instance()) notice->OnStartTutorialMerge();
        return;
    }
    if (type == sf::eTutorialType::None) return;
    const size_t shown = type == sf::eTutorialType::DropSoldier ? 0 : 1;
    gameObject().SetActive(true);
    for (size_t i = 0; i < tutObj.size(); ++i) Show(tutObj[i], i == shown);
    if (hand && parentHandPos[shown]) {
        Show(&hand->gameObject(), true);
        ShowHandAt(ScreenPointOf(*parentHandPos[shown]));
    }
}

void TutorialUI::CompleteTutorial() {
    // No tutorial has no flag: completing one that is not running does nothing.
    if (eTutorialType == sf::eTutorialType::None) return;
    UIManager* shell = UIManager::instance;
    if (eTutorialType == sf::eTutorialType::RollCard && shell && shell->rollCardBtn)
        shell->rollCardBtn->gameObject().SetActive(true);
    GameController* controller = GameController::instance;
    const size_t flag = static_cast<size_t>(eTutorialType) - 1;
    if (controller && flag < controller->activeTutorial.size()) {
        controller->activeTutorial[flag] = 1;
        if (controller->stores) controller->stores->arrays().SetIntArray(GameplayVariables::activeTutorial, controller->activeTutorial);
    }
    OnEndTutorial();
}

void TutorialUI::OnEndTutorial() {
    if (eTutorialType == sf::eTutorialType::MergeSoldier) {
        if (NoticeUI* notice = NoticeUI::Instance()) notice->gameObject().SetActive(false);
    } else if (eTutorialType != sf::eTutorialType::None) {
        gameObject().SetActive(false);
    }
    eTutorialType = sf::eTutorialType::None;
}

void TutorialUI::OnStartHandTutorial(Vector3 pos) {
    // The roll tutorial's overlay holds the only roll button: a hint must not take it away.
    if (eTutorialType == sf::eTutorialType::DropSoldier || eTutorialType == sf::eTutorialType::RollCard) return;
    for (GameObject* object : tutObj) Show(object, false);
    gameObject().SetActive(true);
    if (hand) Show(&hand->gameObject(), true);
    ShowHandAt(pos);
}

void TutorialUI::HideHand() {
    if (eTutorialType == sf::eTutorialType::None && gameObject().activeSelf()) gameObject().SetActive(false);
}

void TutorialUI::ShowHandAt(Vector3 screenPoint) {
    if (!hand) return;
    auto* rect = hand->gameObject().GetComponent<RectTransform>();
    auto* panel = gameObject().GetComponent<RectTransform>();
    Vector2 local;
    // Kept in canvas units, so the hand stays on its button when the screen is laid out again.
    if (rect && panel && panel->ScreenPointToLocalPoint(Vector2(screenPoint.x, screenPoint.y), local)) {
        rect->anchorMin = rect->anchorMax = panel->pivot;
        // Near the bottom edge the hand hangs from above, pointing down, so it stays on the screen.
        const bool fromAbove = local.y < panel->rect().y + panel->rect().height * 0.3f;
        hand->localScale = Vector3(1, fromAbove ? -1.f : 1.f, 1);
        rect->anchoredPosition = local + Vector2(kHandOffset.x, fromAbove ? -kHandOffset.y : kHandOffset.y);
    }
}

void TutorialUI::ShowHandAtButton(const char* name) {
    UIManager* shell = UIManager::instance;
    if (!shell || !shell->ingamePanel) return;
    if (Transform* button = shell->ingamePanel->transform().FindDescendant(name))
        OnStartHandTutorial(ScreenPointOf(*button));
}

void TutorialUI::StartLevelTutorial(int levelPlay) {
    UIManager* shell = UIManager::instance;
    if (levelPlay == 1) {
        if (shell && shell->fightBtn) OnStartHandTutorial(ScreenPointOf(*shell->fightBtn));
    } else if (levelPlay == 2 && !Done(sf::eTutorialType::RollCard)) {
        if (shell && shell->rollCardBtn) shell->rollCardBtn->gameObject().SetActive(false);
        OnStartTutorial(sf::eTutorialType::RollCard);
    } else if (levelPlay == 2 && !Done(sf::eTutorialType::MergeSoldier)) {
        OnStartTutorial(sf::eTutorialType::MergeSoldier);
    }
}

void TutorialUI::OnFightBegan(int levelPlay) {
    // The arrangement's roll hint would stay on, pointing at whatever battle button is there now.
    HideHand();
    if (levelPlay == 1 && !Done(sf::eTutorialType::DropSoldier)) {
        OnStartTutorial(sf::eTutorialType::DropSoldier);
    } else if (levelPlay >= 3 && levelPlay <= 5) {
        ShowHandAtButton("UIManager.OnSpawnSoliderPressed");
    } else if (levelPlay >= 6 && levelPlay <= 7) {
        ShowHandAtButton("UIManager.OnAutoPlay");
    } else if (levelPlay >= 20 && levelPlay <= 21) {
        ShowHandAtButton("UIManager.OnSpeedPressed");
    }
}

void TutorialUI::OnBattleEnded() {
    CompleteTutorial();
    HideHand();
}

void TutorialUI::PressedRollBtn() {
    CompleteTutorial();
    if (UIManager* shell = UIManager::instance) shell->RollCardBtn();
}

}  // namespace sf
