#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

// Sizes its rectangle to what its layout group (or its text / image) prefers, e.g. the content of
// a scroll list growing with its cards.
class ContentSizeFitter : public ComponentOf<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
};

}  // namespace sf
