#pragma once

#include <memory>
#include <vector>

#include "platform/render/Bitmap.h"

namespace sf {

class PictureCache;
class Renderer;
class SoldierLooks;

// One portrait per soldier kind, in kind order: the kind's figure rendered off-screen at a
// three-quarter view on a transparent background. Without a renderer (headless) or an engine each is
// a plain square of the kind's main colour, so the list always has one entry per kind. With a cache,
// a portrait rendered by an earlier run from the same figure, size and driver is read back instead.
std::vector<std::shared_ptr<const Bitmap>> RenderPortraits(const SoldierLooks& looks, Renderer* renderer,
                                                           int size = 256, PictureCache* cache = nullptr);

// The four rarity frames in ColorSoldier order (Green, Blue, Violet, Yellow): a rounded frame with a
// bevel in the rarity colour, transparent inside; the top rarity has a gold trim.
std::vector<std::shared_ptr<const Bitmap>> MakeRarityFrames(int size = 256);

}  // namespace sf
