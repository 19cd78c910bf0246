#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace sf {

// One rigid piece of a model (a torso, a head, an arm, a shield). Its rest placement is local to
// its parent part (or to the model when parent is -1); parents come before their children.
struct ModelPart {
    std::string name;                   // "body", "armR", "weapon"... what pose code looks up
    std::shared_ptr<const Mesh> mesh;   // may be null for a pure joint
    int parent = -1;
    Vector3 position;                   // rest pose, local to the parent part
    Quaternion rotation = Quaternion::identity();
    Vector3 scale{1, 1, 1};
    bool tinted = false;                // its colour is multiplied by the renderer's material colour
};

// A rigid-part model: the low-poly figures of soldiers, towers and props. Shared read-only.
struct Model {
    std::string name;
    std::vector<ModelPart> parts;

    // Index of the part called `partName`, or -1.
    int Find(const std::string& partName) const;
};

}  // namespace sf
