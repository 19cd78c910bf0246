#pragma once

#include <array>

#include "platform/engine/ComponentOf.h"
#include "platform/render/RenderEnvironment.h"

namespace sf {

// Picks the scenery: it changes every ten campaign levels and repeats every forty.
class EnvironmentManager : public ComponentOf<EnvironmentManager> {
public:
    static EnvironmentManager* instance;

    void SetMap();
    // The scenery index shown on a campaign level.
    static int MapIndex(int levelPlay);

    std::array<GameObject*, 4> maps{};
    // The light and air of each scenery, applied with it.
    std::array<RenderEnvironment, 4> environments{};

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sf
