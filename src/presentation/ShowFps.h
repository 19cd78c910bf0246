#pragma once

#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

class Text;

// The frame-time read-out: a red label across the top-left corner with the smoothed frame time and
// the frame rate. Smoothed on unscaled time, so it keeps counting while the game is paused.
class ShowFps : public ComponentOf<ShowFps> {
public:
    float deltaTime = 0;  // smoothed frame time, seconds

    // "16.7 ms (60 fps)".
    static std::string FormatText(float smoothedSeconds);
    // Font size and label height for a screen of that height: 2 % of it, whole pixels.
    static int FontSize(int screenHeight) { return screenHeight * 2 / 100; }
    // What the label shows now.
    std::string text() const { return FormatText(deltaTime); }

    // The label it keeps up to date (laid out over the top edge of the screen); may be null.
    Text* label = nullptr;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void UpdateLabel();
};

}  // namespace sf
