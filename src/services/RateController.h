#pragma once

#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

// The in-app review flow. The local flow asks nothing and completes at once; the game never learns
// the player's answer either way.
class RateController : public ComponentOf<RateController> {
public:
    static RateController* instance;

    std::string errorMessage;  // the last review error's name, empty when none
    int reviewsCompleted = 0;

    void Rate() { OpenRateGameAPI(); }
    void OpenRateGameAPI();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sf
