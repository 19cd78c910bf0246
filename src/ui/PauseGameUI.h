#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

// The pause screen. Its panel covers the whole screen and takes every touch, so nothing under it
// (buttons, the field) reacts while the game is paused.
class PauseGameUI : public ComponentOf<PauseGameUI> {
public:
    static PauseGameUI* instance;
    // The cached screen, else the one on UIManager's pausePanel.
    static PauseGameUI* Instance();

    static constexpr float kPopSeconds = 0.25f;

    // The body that pops in, on unscaled time (the game stands still behind it).
    Transform* popup = nullptr;

    // Time and music go on; the panel closes.
    void OnResumePressed();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace sf
