/*
 * Keeps one process-wide flag, true until set, in an atomic that threads can read and write
 * without a lock.
 */
#include "platform/net/Reachability.h"

#include <atomic>

namespace sf {

namespace {
std::atomic<bool>& Reachable() {
    static std::atomic<bool> reachable{true};
    return reachable;
}
}  // namespace

bool Reachability::IsReachable() { return Reachable().load(); }

void Reachability::SetReachable(bool reachable) { Reachable().store(reachable); }

}  // namespace sf
