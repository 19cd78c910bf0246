/*
 * Defines the lists of enabled drawables, empty until components join through Add.
 */
#include "platform/render/RenderWorld.h"

namespace sf {

std::vector<MeshRenderer*> RenderWorld::meshes_;
std::vector<ModelRenderer*> RenderWorld::models_;
std::vector<SpriteRenderer*> RenderWorld::sprites_;
std::vector<ParticleSystem*> RenderWorld::particles_;
std::vector<TrailRenderer*> RenderWorld::trails_;

}  // namespace sf
