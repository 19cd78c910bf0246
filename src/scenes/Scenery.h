#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "scenes/FieldLayout.h"
#include "scenes/FieldLooks.h"

namespace sf {

class GameObject;
class Scene;
class Transform;

// Builds one scenery: its ground with patches and a border, and its props around the play area.
class Scenery {
public:
    // Props keep this far outside the play area, so they never stand in a soldier's way.
    static constexpr float kPropMargin = 1.5f;

    // The scenery's object under `parent`, inactive: the environment manager shows one at a time.
    static GameObject* Build(Scene& scene, Transform& parent, const SceneryLook& look, const FieldBox& area,
                             const FieldLooks& looks);
    // Places of `count` props, drawn from the scenery's seed and `salt` (one per prop kind): the
    // same every run, and all outside the play area widened by kPropMargin.
    static std::vector<Vector3> PropPlaces(const SceneryLook& look, const FieldBox& area, int count,
                                           std::uint32_t salt);
};

}  // namespace sf
