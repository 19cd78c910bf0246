#pragma once

#include <memory>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"

namespace sf {

// Draws a Model at its object's world transform. Each part is drawn as an instance of its mesh, so
// hundreds of soldiers sharing a model cost a handful of draw calls. Game code animates the figure
// by writing `pose` (one entry per part, on top of the rest placement) every frame.
class ModelRenderer : public ComponentOf<ModelRenderer> {
public:
    struct PartPose {
        Vector3 offset;                                 // added to the rest position
        Quaternion rotation = Quaternion::identity();   // after the rest rotation
        Vector3 scale{1, 1, 1};                         // times the rest scale
    };

    std::shared_ptr<const Model> model;
    // The side's material: its colour tints the parts marked `tinted`; other parts use it with a
    // white colour (lighting, transparency and emission still apply).
    Material material;
    // Empty: the rest pose. Otherwise one entry per model part.
    std::vector<PartPose> pose;
    bool castShadows = true;

    // Sizes `pose` to the model with rest entries.
    void ResetPose();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sf
