/*
 * Enters this renderer in the render world's mesh list and takes it out again.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderWorld.h"

namespace sf {

void MeshRenderer::OnEnable() {
    RenderWorld::Add(RenderWorld::meshes(), this);
}

void MeshRenderer::OnDisable() {
    RenderWorld::Remove(RenderWorld::meshes(), this);
}

}  // namespace sf
