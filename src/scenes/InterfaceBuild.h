#pragma once

#include "scenes/InterfaceWidgets.h"

namespace sf {

class LanguageManager;
class RectTransform;
class Scene;
class UIManager;

// What the builders of the interface's parts share while the game scene is built.
struct InterfaceBuild {
    Scene& scene;
    RectTransform& root;  // the canvas
    const InterfaceWidgets& widgets;
    UIManager& ui;
    LanguageManager& language;
};

// The arrangement screen: top row, level strip and caption, bottom bar, the "+ N" button.
void BuildArrangement(InterfaceBuild& build);
// The in-battle controls on ingamePanel.
void BuildIngamePanel(InterfaceBuild& build);
// The win and lose panels.
void BuildEndScreens(InterfaceBuild& build);
// The pause panel (over everything, taking every touch).
void BuildPausePanel(InterfaceBuild& build);
// Empty, hidden panels of the screens that come later, so the shell's fields are set.
void BuildLaterPanels(InterfaceBuild& build);

}  // namespace sf
