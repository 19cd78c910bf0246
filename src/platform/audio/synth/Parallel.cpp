/*
 * Hands out the indexes through one shared atomic counter, so a thread that draws quick items
 * simply takes more of them.
 */
#include "platform/audio/synth/Parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace sf::synth {

void ParallelFor(size_t count, const std::function<void(size_t)>& work, unsigned threads) {
    // The core count may be reported as 0 when it is unknown, hence the floor of one.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, count));
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(run);
    run();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace sf::synth
