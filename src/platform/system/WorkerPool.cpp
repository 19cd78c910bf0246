#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace sf {

namespace {

constexpr int kMaxChunks = 0xffff;  // what fits the claim word's chunk fields
// How long an idle worker keeps looking for the next job before it sleeps: about a frame's gap
// between two crowd steps, so that a running battle rarely pays for a wake-up.
constexpr auto kSpinFor = std::chrono::microseconds(500);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

std::uint64_t ClaimWord(std::uint32_t job, int chunks, int next) {
    return (static_cast<std::uint64_t>(job) << 32) | (static_cast<std::uint64_t>(chunks) << 16) |
           static_cast<std::uint64_t>(next);
}

}  // namespace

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
    stopping_.store(true);
    generation_.fetch_add(1);
    generation_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::StartErased(int count, int minChunk, Call call, const void* job) {
    call_ = call;
    job_ = job;
    count_ = std::max(count, 0);
    const int pieces = threads() * 4;  // a few chunks a thread evens out uneven work
    int chunk = std::max({1, minChunk, (count_ + pieces - 1) / pieces});
    chunk = std::max(chunk, (count_ + kMaxChunks - 1) / kMaxChunks);
    shared_ = !workers_.empty() && chunk < count_;
    if (!shared_) return;
    chunks_ = (count_ + chunk - 1) / chunk;
    chunkSize_ = chunk;
    chunksDone_.store(0, std::memory_order_relaxed);
    const std::uint32_t number = generation_.load(std::memory_order_relaxed) + 1;
    claims_.store(ClaimWord(number, chunks_, 0), std::memory_order_release);
    generation_.store(number);
    if (sleepers_.load() > 0) generation_.notify_all();
}

void WorkerPool::Finish() {
    if (call_ == nullptr) return;
    if (!shared_) {
        if (count_ > 0) call_(job_, 0, count_);
    } else {
        RunChunks();
        // The others finish the chunks they took; the job's data must outlive them.
        while (chunksDone_.load(std::memory_order_acquire) != chunks_) Pause();
    }
    call_ = nullptr;
    job_ = nullptr;
}

void WorkerPool::RunChunks() {
    std::uint64_t word = claims_.load(std::memory_order_acquire);
    for (;;) {
        const int chunks = static_cast<int>((word >> 16) & 0xffff);
        const int next = static_cast<int>(word & 0xffff);
        if (next >= chunks) return;
        if (!claims_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        // Claimed: the job cannot end before this chunk is counted done.
        const int begin = next * chunkSize_;
        call_(job_, begin, std::min(count_, begin + chunkSize_));
        chunksDone_.fetch_add(1, std::memory_order_release);
        word = claims_.load(std::memory_order_acquire);
    }
}

void WorkerPool::WorkerLoop() {
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t now = generation_.load(std::memory_order_acquire);
        if (now == seen) {
            const auto until = std::chrono::steady_clock::now() + kSpinFor;
            for (int spin = 1; now == seen; ++spin) {
                Pause();
                now = generation_.load(std::memory_order_acquire);
                if (now == seen && spin % 64 == 0 && std::chrono::steady_clock::now() > until) {
                    sleepers_.fetch_add(1);
                    generation_.wait(seen);
                    sleepers_.fetch_sub(1);
                    now = generation_.load(std::memory_order_acquire);
                }
            }
        }
        seen = now;
        if (stopping_.load()) return;
        RunChunks();
    }
}

}  // namespace sf
