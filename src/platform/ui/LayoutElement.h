#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

// Overrides what a layout group takes as a child's size; -1 leaves a value to the child.
class LayoutElement : public ComponentOf<LayoutElement> {
public:
    bool ignoreLayout = false;  // the group leaves this child where it is
    float preferredWidth = -1;
    float preferredHeight = -1;
};

}  // namespace sf
