/*
 * Keeps the list of enabled obstacles, which OnEnable and OnDisable maintain, and works out each
 * world box from the current transform whenever it is asked for.
 */
#include "platform/navigation/NavObstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace sf {

namespace {

std::vector<NavObstacle*>& Registry() {
    static std::vector<NavObstacle*> active;
    return active;
}

// The absolute values keep the minimum below the maximum under a negative scale: size 2 at scale
// -3 gives a half extent of 3.
Vector3 HalfExtents(const NavObstacle& o) {
    const Vector3 scaled = Vector3::Scale(o.size, o.transform().lossyScale());
    return {std::fabs(scaled.x) / 2, std::fabs(scaled.y) / 2, std::fabs(scaled.z) / 2};
}

Vector3 WorldCenter(const NavObstacle& o) {
    const Transform& t = o.transform();
    return t.position() + Vector3::Scale(o.center, t.lossyScale());
}

}  // namespace

Vector3 NavObstacle::WorldMin() const {
    return WorldCenter(*this) - HalfExtents(*this);
}
Vector3 NavObstacle::WorldMax() const {
    return WorldCenter(*this) + HalfExtents(*this);
}

const std::vector<NavObstacle*>& NavObstacle::Active() {
    return Registry();
}

void NavObstacle::OnEnable() {
    Registry().push_back(this);
}

void NavObstacle::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace sf
