/*
 * Builds squad formations from small tables of grid steps, scaled by the spacing into offsets on
 * the ground plane.
 */
#include "battle/Formation.h"

namespace sf {

namespace {

// Steps go to x and z, with y at zero: {1, -1} at spacing 2 becomes (2, 0, -2).
std::vector<Vector3> Places(const std::vector<std::pair<int, int>>& cells, float d) {
    std::vector<Vector3> offsets;
    offsets.reserve(cells.size());
    for (auto [a, b] : cells) offsets.emplace_back(static_cast<float>(a) * d, 0.f, static_cast<float>(b) * d);
    return offsets;
}

const std::vector<std::pair<int, int>> kNine = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                                {0, 1},   {1, -1}, {1, 0},  {1, 1}};

}  // namespace

std::vector<Vector3> Formation::Spawn(int count, float d) {
    switch (count) {
        case 1:
            return Places({{0, 0}}, d);
        case 3:
            return Places({{0, 0}, {1, 0}, {-1, 0}}, d);
        case 5:
            return Places({{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}, d);
        case 7:
            return Places({{0, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, d);
        case 9:
            return Places(kNine, d);
        default:
            return {};
    }
}

// The order matters, since offsets are matched to children by index: for 5 the third place is {-1,
// 0} here but {0, 1} in Spawn. Other counts share Spawn's order, or its empty result.
std::vector<Vector3> Formation::LevelUp(int count, float d) {
    switch (count) {
        case 5:
            return Places({{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}, d);
        case 7:
            return Places({{0, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, d);
        default:
            return Spawn(count, d);
    }
}

}  // namespace sf
