#pragma once

#include <type_traits>

namespace sf {

// Room for N values of a plain type that are written before they are read. A plain array of them
// would set every slot to its default on every call, and the crowd's step calls these per body.
template <class T, int N>
class ScratchArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    T* data() { return reinterpret_cast<T*>(bytes_); }
    T& operator[](int i) { return data()[i]; }

private:
    alignas(T) unsigned char bytes_[sizeof(T) * N];
};

}  // namespace sf
