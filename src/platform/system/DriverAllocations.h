#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sf {

// Held while a system driver starts (video, audio, fonts): drivers keep a few one-time
// allocations (dispatch tables, loaded modules, per-thread state) until the process ends, and the
// leak checker of sanitizer builds is told not to count them. Does nothing in other builds.
class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    DriverAllocations() = default;
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace sf
