#pragma once

#include "platform/math/Color.h"

namespace sf {

class LoadingManager;
class PathService;
class Scene;

// The loading scene's screen: a dark backdrop, the progress bar and the percentage under it, on a
// canvas scaled from the 1080 x 1920 layout, and the LoadingManager that drives them.
class LoadingScreen {
public:
    static constexpr float kBarWidth = 720;  // canvas units
    static constexpr float kBarHeight = 36;
    // Behind everything on the loading screen; the window shows it while the game starts.
    static constexpr Color kBackdrop{0.09f, 0.11f, 0.16f, 1};

    static LoadingManager* Build(Scene& scene, PathService* pathService);
};

}  // namespace sf
