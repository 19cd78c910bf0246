#pragma once

namespace sf {

// Asks for the memory at p ahead of its use, for loops that walk objects scattered over the heap;
// it never changes what the program computes.
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace sf
