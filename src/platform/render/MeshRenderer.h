#pragma once

#include <memory>

#include "platform/engine/ComponentOf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sf {

// Draws one shared mesh at its object's world transform while the object is active and `enabled`.
// Renderers enter the render world's list in OnEnable and leave it in OnDisable, so the renderer
// never walks the scene graph.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool castShadows = true;  // a soft blob under the object on the ground

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sf
