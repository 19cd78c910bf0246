/*
 * Registers the sprite with the render world while it is enabled, and removes it on disabling.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderWorld.h"

namespace sf {

void SpriteRenderer::OnEnable() {
    RenderWorld::Add(RenderWorld::sprites(), this);
}

void SpriteRenderer::OnDisable() {
    RenderWorld::Remove(RenderWorld::sprites(), this);
}

}  // namespace sf
