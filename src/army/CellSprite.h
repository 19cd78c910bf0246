#pragma once

#include "platform/render/SpriteRenderer.h"

namespace sf {

// A cell's marking on the ground: a sprite whose colour the grid sets (idle, dimmed, selected).
using CellSprite = SpriteRenderer;

}  // namespace sf
