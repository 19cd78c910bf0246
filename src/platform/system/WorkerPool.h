#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sf {

// A fixed set of worker threads that run one range job at a time, the calling thread helping.
//
// Run splits [0, count) into contiguous chunks and returns when every chunk is done. Which thread
// runs a chunk is left to chance, so a job must write only to slots of its own range and read
// nothing the job itself writes: then its results do not depend on the number of threads.
class WorkerPool {
public:
    // threads counts the calling thread: 1 runs everything on the caller; 0 means one per
    // hardware core.
    explicit WorkerPool(int threads = 1);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }
    // Calls job(begin, end) over chunks of [0, count) of at least minChunk items.
    void Run(int count, int minChunk, const std::function<void(int, int)>& job);

    // What a requested thread count comes to on this machine (0: one per core; at least 1).
    static int Resolve(int requested);

private:
    void WorkerLoop();
    // Takes and runs chunks until none is left; returns how many it ran.
    int RunChunks();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The job in hand, guarded by mutex_ except the chunk counter's reads under it.
    const std::function<void(int, int)>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int count_ = 0;
    int chunkSize_ = 1;
    int chunks_ = 0;
    int nextChunk_ = 0;
    int chunksDone_ = 0;
    bool stopping_ = false;
};

}  // namespace sf
