/*
 * Converts between layer numbers, names and bit masks, with one process-wide name table behind the
 * name functions. The table is built on first use, and its entries other than layer 0 start empty.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/core/Log.h"

namespace sf {

namespace {

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

bool InRange(int layer) {
    return layer >= 0 && layer < LayerMask::kLayerCount;
}

}  // namespace

// Layers 0 and 3 give 1 | 8 = 9. The mask is built unsigned because layer 31 uses the int's sign
// bit.
int LayerMask::GetMask(std::initializer_list<int> layers) {
    unsigned mask = 0;
    for (int layer : layers) {
        if (InRange(layer)) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

bool LayerMask::Contains(int mask, int layer) {
    // The range test comes first, since shifting by a negative count or by 32 and more is
    // undefined.
    return InRange(layer) && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (!InRange(layer)) {
        Log::Error("LayerMask: layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    // When two layers share a name, the lowest one wins.
    for (int i = 0; i < kLayerCount; ++i) {
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return InRange(layer) ? Names()[static_cast<std::size_t>(layer)] : std::string();
}

}  // namespace sf
