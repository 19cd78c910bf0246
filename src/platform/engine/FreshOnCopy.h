#pragma once

namespace sf {

// Runtime state that a copied component must not inherit: a copy (Instantiate, the pool) starts with
// a value-initialised T, whatever the original held.
template <class T>
struct FreshOnCopy {
    T value{};

    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) {
        value = T{};
        return *this;
    }
};

}  // namespace sf
