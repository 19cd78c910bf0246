#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sf {

// Layers are ints 0..31 on GameObject::layer; a mask is a bit set of them held in an int.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // Bits of the given layers; layers out of range are skipped.
    static int GetMask(std::initializer_list<int> layers);
    // Bits of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    // False for layers out of range, so a bad layer never matches anything.
    static bool Contains(int mask, int layer);

    // Layer names, set by the scene composition from the data files. Layer 0 is "Default".
    static void SetLayerName(int layer, std::string name);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
};

}  // namespace sf
