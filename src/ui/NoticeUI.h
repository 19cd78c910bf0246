#pragma once

#include <functional>
#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

class CloneMap;
class GameObject;
class Text;
class Transform;

enum class eTypeNotice { None = 0, Recall = 1, Merge = 2 };

// The notice panel: a one-line message with OK and back, popping in and out.
class NoticeUI : public ComponentOf<NoticeUI> {
public:
    static constexpr float kPopSeconds = 0.2f;

    static NoticeUI* instance;
    // The behaviour on the shell's notice panel, looked up once through `findPanel` (a lookup
    // function the scene sets to read UIManager::instance->noticePanel) and cached; until then the
    // first notice panel that wakes up.
    static NoticeUI* Instance();
    static std::function<GameObject*()> findPanel;

    sf::eTypeNotice eTypeNotice = sf::eTypeNotice::None;  // what OK confirms
    Text* noticeTxt = nullptr;
    Transform* popup = nullptr;              // the body that pops in and out
    GameObject* noticeObj = nullptr;         // the message content
    GameObject* tutorialMergeObj = nullptr;  // the merge-tutorial content

    // What OK on a Merge or Recall notice does (the barrack sets these once it exists).
    std::function<void()> onMergeConfirmed;
    std::function<void()> onRecallConfirmed;
    // Run when the panel closes (OK or back); the tutorial layer completes its merge tutorial here.
    std::function<void()> onClosed;

    void OnStartNotice(const std::string& notice, sf::eTypeNotice type = sf::eTypeNotice::None);
    void OnStartTutorialMerge();
    void PressedOkBtn();
    void PressedBackBtn();

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PopIn();
    void Close(bool ok);

    bool closing = false;  // a close is under way; a second press waits for it
};

}  // namespace sf
