/*
 * Shows the scenery that belongs to the current campaign level and makes its light and air
 * current; the first instance to wake is the shared one.
 */
#include "battle/EnvironmentManager.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "state/GameController.h"

namespace sf {

EnvironmentManager* EnvironmentManager::instance = nullptr;

void EnvironmentManager::Awake() {
    if (!instance) instance = this;
}

void EnvironmentManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int EnvironmentManager::MapIndex(int levelPlay) {
    // Level 40 leaves 0 and falls through to scenery 3, as 31 to 39 do; level 41 leaves 1 and
    // starts again at 0.
    const int m = levelPlay % 40;
    if (m >= 1 && m <= 10) return 0;
    if (m >= 11 && m <= 20) return 1;
    if (m >= 21 && m <= 30) return 2;
    return 3;
}

void EnvironmentManager::SetMap() {
    const int shown = MapIndex(GameController::instance ? GameController::instance->LevelPlay() : 1);
    for (size_t i = 0; i < maps.size(); ++i) {
        if (maps[i]) maps[i]->SetActive(static_cast<int>(i) == shown);
    }
    RenderEnvironment::Current() = environments[static_cast<size_t>(shown)];
}

void EnvironmentManager::RemapReferences(const CloneMap& map) {
    for (auto& scenery : maps) scenery = map.Map(scenery);
}

}  // namespace sf
