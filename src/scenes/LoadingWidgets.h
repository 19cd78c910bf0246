#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sf {

// The loading screen's widgets are the toolkit's: the bar is an Image drawn by its fill amount, the
// percentage a Text. The old names stay for code that builds a bare loading screen.
using FillImage = Image;
using TextLabel = Text;

}  // namespace sf
