/*
 * Passes true to the shared layout group's constructor and inherits all its layout work.
 */
#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace sf {

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() : ComponentOf(true) {}
};

}  // namespace sf
