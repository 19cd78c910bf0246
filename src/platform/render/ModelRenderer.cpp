/*
 * Keeps the component listed while enabled; ResetPose sizes the pose to the model, or empties it
 * without one.
 */
#include "platform/render/ModelRenderer.h"

#include "platform/render/RenderWorld.h"

namespace sf {

void ModelRenderer::ResetPose() {
    pose.assign(model ? model->parts.size() : 0, PartPose{});
}

void ModelRenderer::OnEnable() {
    RenderWorld::Add(RenderWorld::models(), this);
}

void ModelRenderer::OnDisable() {
    RenderWorld::Remove(RenderWorld::models(), this);
}

}  // namespace sf
