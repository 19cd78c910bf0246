#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ComponentOf.h"

namespace sf {

// A camera pose the CameraBrain can show: its transform's world position and rotation and its own
// lens field of view. Only enabled virtual cameras on active objects compete; the highest priority
// wins, and among equals the one enabled last.
class VirtualCamera : public ComponentOf<VirtualCamera> {
public:
    int priority = 10;
    float fieldOfView = 60;  // vertical, degrees

    // The live winner by the rule above, or nullptr.
    static VirtualCamera* Highest();
    // Enabled on an active object now. Compares addresses only, so a camera that is gone is
    // simply not live.
    static bool IsLive(const VirtualCamera* camera);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Entry {
        VirtualCamera* camera;
        std::uint64_t order;
    };
    static std::vector<Entry> live_;
    static std::uint64_t nextOrder_;
};

}  // namespace sf
