#pragma once

#include <cstdint>

namespace sf {

// A GameObject's layer: an int that counts how often any layer changed, so the physics queries
// can keep colliders filed by layer and refile them only after a change.
class ObjectLayer {
public:
    constexpr ObjectLayer(int value = 0) : value_(value) {}  // NOLINT: reads and writes like an int
    ObjectLayer(const ObjectLayer& other) : value_(other.value_) {}
    ObjectLayer& operator=(int value) {
        if (value != value_) {
            value_ = value;
            ++changes_;
        }
        return *this;
    }
    ObjectLayer& operator=(const ObjectLayer& other) { return *this = other.value_; }
    operator int() const { return value_; }  // NOLINT

    // Layer changes of all objects so far in this process.
    static std::uint64_t changes() { return changes_; }

private:
    int value_;
    static inline std::uint64_t changes_ = 0;
};

}  // namespace sf
