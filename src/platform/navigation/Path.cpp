/*
 * Recycles search results through one pool. Acquire takes a path out, claims keep it out, and the
 * last Release, or RecycleIfUnclaimed when nobody claimed it, clears it and puts it back on the
 * free list.
 */
#include "platform/navigation/Path.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"

namespace sf {

namespace {

// Paths are never freed while the program runs, so a stale pointer held by a careless caller can
// only see a recycled path, not freed memory.
struct PathPool {
    std::vector<std::unique_ptr<Path>> all;
    std::vector<Path*> free;
};

PathPool& Pool() {
    static PathPool pool;
    return pool;
}

}  // namespace

void Path::Claim(const void* owner) {
    if (pooled_) {
        Log::Error("Path: claim of a path that was already recycled");
        return;
    }
    if (std::find(claimedBy_.begin(), claimedBy_.end(), owner) != claimedBy_.end()) {
        Log::Error("Path: the same owner claimed a path twice");
        return;
    }
    claimedBy_.push_back(owner);
}

void Path::Release(const void* owner) {
    auto it = std::find(claimedBy_.begin(), claimedBy_.end(), owner);
    if (pooled_ || it == claimedBy_.end()) {
        Log::Error("Path: release by an owner that holds no claim");
        return;
    }
    claimedBy_.erase(it);
    if (claimedBy_.empty()) {
        Reset();
        Pool().free.push_back(this);
    }
}

Path& Path::Acquire() {
    PathPool& pool = Pool();
    if (pool.free.empty()) {
        pool.all.push_back(std::make_unique<Path>());
        return *pool.all.back();
    }
    Path* path = pool.free.back();
    pool.free.pop_back();
    path->pooled_ = false;
    return *path;
}

void Path::RecycleIfUnclaimed(Path& path) {
    // A callback may claim and release the path itself, which already recycles it; the pooled_
    // test keeps it from entering the free list twice.
    if (path.pooled_ || !path.claimedBy_.empty()) return;
    path.Reset();
    Pool().free.push_back(&path);
}

int Path::PooledCount() {
    return static_cast<int>(Pool().free.size());
}

// Marks the path as pooled, so the caller must push it on the free list straight after. Clearing
// the waypoints keeps their storage for the next search.
void Path::Reset() {
    error = false;
    errorLog.clear();
    vectorPath.clear();
    startPoint = {};
    endPoint = {};
    claimedBy_.clear();
    pooled_ = true;
}

int Path::HeldCount() {
    return static_cast<int>(Pool().all.size() - Pool().free.size());
}

}  // namespace sf
