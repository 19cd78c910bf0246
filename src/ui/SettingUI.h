#pragma once

#include <array>
#include <memory>

#include "platform/engine/ComponentOf.h"

namespace sf {

class CloneMap;
class GameObject;
class Image;
class RectTransform;
class Transform;
struct Sprite;

// The settings popup: music and sound switches, the language row, the shop.
class SettingUI : public ComponentOf<SettingUI> {
public:
    static SettingUI* instance;
    // The behaviour on UIManager's settingPanel.
    static SettingUI* Instance();

    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kKnobX = 71;  // the knob's x when on; -kKnobX when off
    static constexpr int kLanguages = 3;

    Transform* popup = nullptr;
    std::array<std::shared_ptr<const Sprite>, 2> spriteMoveBtn;  // knob look: off, on
    RectTransform* moveSound = nullptr;
    GameObject* activeSound = nullptr;
    GameObject* inactiveSound = nullptr;
    Image* moveBtnSoundImg = nullptr;
    RectTransform* moveMusic = nullptr;
    GameObject* activeMusic = nullptr;
    GameObject* inactiveMusic = nullptr;
    Image* moveBtnMusicImg = nullptr;
    Transform* contentLanguage = nullptr;  // a child per language

    void OnStart();
    void PressedBackBtn();
    void PressedMusicBtn();
    void PressedSoundBtn();
    void SetStateMusic();
    void SetStateSound();
    void PressedLanguage(int next);
    // Opens the shop screen (a notice while there is none).
    void PressedShopBtn();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    void ShowLanguage(int language);
    static void SetKnobX(RectTransform* knob, bool on);
    void Slide(RectTransform* knob, bool on, void (SettingUI::*showState)(), bool music);
};

}  // namespace sf
