#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace sf {

// A fixed set of worker threads that run one range job at a time, the calling thread helping.
//
// Run splits [0, count) into contiguous chunks and returns when every chunk is done. Which thread
// runs a chunk is left to chance, so a job must write only to slots of its own range and read
// nothing the job itself writes: then its results do not depend on the number of threads.
//
// A crowd step is a fraction of a millisecond, so the hand-off has to be quick: idle workers spin
// on the job counter for a while before they sleep, and chunks are claimed with one atomic.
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
    template <class Job>
    void Run(int count, int minChunk, Job&& job) {
        Start(count, minChunk, job);
        Finish();
    }
    // Run in two halves, so the caller can do other work while the workers begin: Start hands the
    // job out and returns at once; Finish takes the chunks still left and returns when all are
    // done. The job must outlive Finish, and one job is in hand at a time.
    template <class Job>
    void Start(int count, int minChunk, Job& job) {
        const Call call = [](const void* j, int begin, int end) {
            (*static_cast<Job*>(const_cast<void*>(j)))(begin, end);
        };
        StartErased(count, minChunk, call, static_cast<const void*>(std::addressof(job)));
    }
    void Finish();

    // What a requested thread count comes to on this machine (0: one per core; at least 1).
    static int Resolve(int requested);

private:
    using Call = void (*)(const void* job, int begin, int end);
    void StartErased(int count, int minChunk, Call call, const void* job);
    void WorkerLoop();
    // Claims and runs chunks of the job in hand until none is left.
    void RunChunks();

    std::vector<std::thread> workers_;
    // The job in hand: written before claims_ announces it, read only by whoever has claimed one
    // of its chunks, and left alone until every chunk is done.
    Call call_ = nullptr;
    const void* job_ = nullptr;
    int count_ = 0;
    int chunkSize_ = 1;
    int chunks_ = 0;       // of the job in hand
    bool shared_ = false;  // handed to the workers; otherwise Finish runs it whole
    // Claims: the job's number in the high half, the chunk count and the next chunk below.
    std::atomic<std::uint64_t> claims_{0};
    std::atomic<int> chunksDone_{0};
    std::atomic<std::uint32_t> generation_{0};  // bumped for each job; idle workers wait on it
    std::atomic<int> sleepers_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace sf
