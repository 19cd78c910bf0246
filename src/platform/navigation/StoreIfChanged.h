#pragma once

#include <cstring>
#include <type_traits>

namespace sf {

// Writes value into slot only if its bytes differ. The crowd's arrays are read by the avoidance
// threads every step: a store of the same value would still take the cache line from every core
// that holds it, and most of a body's numbers do not change from one step to the next.
template <class T>
inline void StoreIfChanged(T& slot, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (std::memcmp(&slot, &value, sizeof(T)) != 0) slot = value;
}

}  // namespace sf
