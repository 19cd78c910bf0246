/*
 * Shows one panel with two alternative contents, a message or the merge tutorial, and reports
 * through callbacks how it was closed. Both openers end in PopIn and both buttons in Close, which
 * shrinks the body and only then hides the panel and runs the callbacks. The stored notice type
 * decides which confirmation OK triggers. The flag `closing` spans the shrink and blocks further
 * presses.
 */
#include "ui/NoticeUI.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"

namespace sf {

NoticeUI* NoticeUI::instance = nullptr;
std::function<GameObject*()> NoticeUI::findPanel;

namespace {
bool foundOnPanel = false;  // `instance` came from the panel, not from the first one awake
}

NoticeUI* NoticeUI::Instance() {
    // The panel's own component replaces one that merely woke first; until it is found, each call
    // searches again.
    if (!foundOnPanel && findPanel) {
        GameObject* panel = findPanel();
        if (NoticeUI* onPanel = panel ? panel->GetComponent<NoticeUI>() : nullptr) {
            instance = onPanel;
            foundOnPanel = true;
        }
    }
    return instance;
}

void NoticeUI::Awake() {
    if (instance == nullptr) instance = this;
}

void NoticeUI::OnDestroy() {
    if (instance != this) return;
    // Both are reset together: with foundOnPanel left true, Instance() would return null without
    // searching again.
    instance = nullptr;
    foundOnPanel = false;
}

void NoticeUI::RemapReferences(const CloneMap& map) {
    noticeTxt = map.Map(noticeTxt);
    popup = popup ? map.Map(popup) : nullptr;
    noticeObj = map.Map(noticeObj);
    tutorialMergeObj = map.Map(tutorialMergeObj);
}

void NoticeUI::OnStartNotice(const std::string& notice, sf::eTypeNotice type) {
    eTypeNotice = type;
    if (noticeObj != nullptr) noticeObj->SetActive(true);
    if (tutorialMergeObj != nullptr) tutorialMergeObj->SetActive(false);
    if (noticeTxt != nullptr) noticeTxt->text = notice;
    PopIn();
}

void NoticeUI::OnStartTutorialMerge() {
    if (noticeObj != nullptr) noticeObj->SetActive(false);
    if (tutorialMergeObj != nullptr) tutorialMergeObj->SetActive(true);
    PopIn();
}

void NoticeUI::PressedOkBtn() {
    Close(true);
}

void NoticeUI::PressedBackBtn() {
    Close(false);
}

void NoticeUI::PopIn() {
    // A shrink killed below never reaches its finish step, which would otherwise clear this; left
    // true, it would make the new notice ignore OK and back.
    closing = false;
    gameObject().SetActive(true);
    if (popup == nullptr) return;
    // A notice opened while the last one shrinks replaces it instead of being closed by it.
    TweenManager::Instance().KillTweensOf(*popup);
    popup->localScale = Vector3::zero();
    TweenManager::Instance().Scale(*popup, 1.0f, kPopSeconds).SetEase(Ease::OutBack);
}

void NoticeUI::Close(bool ok) {
    if (closing) return;  // a double tap confirms once
    closing = true;
    auto finish = [this, ok] {
        closing = false;
        gameObject().SetActive(false);
        // The type is copied and reset before any callback runs, because a callback may open a new
        // notice and a later reset would wipe that notice's type. Hiding the panel first matters
        // for the same reason.
        sf::eTypeNotice confirmed = eTypeNotice;
        eTypeNotice = sf::eTypeNotice::None;
        if (ok && confirmed == sf::eTypeNotice::Merge && onMergeConfirmed) onMergeConfirmed();
        if (ok && confirmed == sf::eTypeNotice::Recall && onRecallConfirmed) onRecallConfirmed();
        // Runs after the confirmation, and for back as well as OK.
        if (onClosed) onClosed();
    };
    // With no body to shrink, the panel closes within the call.
    if (popup == nullptr) {
        finish();
        return;
    }
    TweenManager::Instance().KillTweensOf(*popup);
    TweenManager::Instance().Scale(*popup, 0.0f, kPopSeconds).SetEase(Ease::InBack).OnComplete(finish);
}

}  // namespace sf
