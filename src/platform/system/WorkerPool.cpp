#include "platform/system/WorkerPool.h"

#include <algorithm>

namespace sf {

int WorkerPool::Resolve(int requested) {
    if (requested > 0) return requested;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads) {
    const int total = Resolve(threads);
    workers_.reserve(static_cast<std::size_t>(total - 1));
    for (int i = 1; i < total; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::Run(int count, int minChunk, const std::function<void(int, int)>& job) {
    if (count <= 0) return;
    const int pieces = threads() * 4;  // a few chunks a thread evens out uneven work
    const int chunk = std::max({1, minChunk, (count + pieces - 1) / pieces});
    if (workers_.empty() || chunk >= count) {
        job(0, count);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        count_ = count;
        chunkSize_ = chunk;
        chunks_ = (count + chunk - 1) / chunk;
        nextChunk_ = 0;
        chunksDone_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    RunChunks();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return chunksDone_ == chunks_; });
    job_ = nullptr;
}

int WorkerPool::RunChunks() {
    int ran = 0;
    for (;;) {
        int chunk = 0;
        const std::function<void(int, int)>* job = nullptr;
        int begin = 0, end = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (job_ == nullptr || nextChunk_ >= chunks_) break;
            chunk = nextChunk_++;
            job = job_;
            begin = chunk * chunkSize_;
            end = std::min(count_, begin + chunkSize_);
        }
        (*job)(begin, end);
        ++ran;
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last = ++chunksDone_ == chunks_;
        }
        if (last) done_.notify_all();
    }
    return ran;
}

void WorkerPool::WorkerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_ != nullptr); });
            if (stopping_) return;
            seen = generation_;
        }
        RunChunks();
    }
}

}  // namespace sf
