/*
 * Picks the row form of the shared row-or-column layout by passing false as `vertical`.
 */
#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace sf {

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() : ComponentOf(false) {}
};

}  // namespace sf
