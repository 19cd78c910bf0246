/*
 * Hands out mesh ids from an atomic counter, starting at 1.
 */
#include "platform/render/Mesh.h"

#include <atomic>

namespace sf {

std::uint64_t Mesh::NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace sf
