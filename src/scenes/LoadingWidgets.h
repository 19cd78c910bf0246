#pragma once

#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

// Stand-ins for the interface toolkit's image and text until it exists: they hold what the
// loading screen shows, so headless runs and tests can read it.
class FillImage : public ComponentOf<FillImage, Component> {
public:
    float fillAmount = 1;  // 0 ... 1
};

class TextLabel : public ComponentOf<TextLabel, Component> {
public:
    std::string text;
};

}  // namespace sf
