#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace sf {

// The answer to one path search. Handed to the seeker's callback; a holder that keeps it past the
// callback claims it and releases it when done. A path nobody claimed by the end of its callback,
// or whose last claim was released, goes back to a pool and is reused by a later search, so a
// reference to it must not be kept without a claim.
class Path {
public:
    bool error = false;
    std::string errorLog;             // why the search failed; empty on success
    std::vector<Vector3> vectorPath;  // waypoints, start to end, on the walkable ground
    Vector3 startPoint;               // the start the search was asked for
    Vector3 endPoint;                 // the end the search was asked for

    // Each owner claims at most once; a second claim, or a release by an owner that holds no claim,
    // is refused with a log line (it would otherwise recycle a path someone still reads).
    void Claim(const void* owner);
    void Release(const void* owner);
    int claimCount() const { return static_cast<int>(claimedBy_.size()); }
    // True while waiting in the pool: nobody may read or claim it then.
    bool pooled() const { return pooled_; }

    // A cleared path from the pool (or a new one). Main thread only.
    static Path& Acquire();
    // Called after the callback: an unclaimed path goes back to the pool.
    static void RecycleIfUnclaimed(Path& path);
    // Paths waiting in the pool (for tests and statistics).
    static int PooledCount();
    // Paths out of the pool: handed to a callback and still claimed (for soak tests).
    static int HeldCount();

private:
    void Reset();

    std::vector<const void*> claimedBy_;
    bool pooled_ = false;
};

}  // namespace sf
