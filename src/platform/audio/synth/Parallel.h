#pragma once

#include <cstddef>
#include <functional>

namespace sf::synth {

// Runs work(0) … work(count - 1) on up to `threads` threads (0: one per core), the calling thread
// among them; returns when all are done. Each index runs once; the order is not fixed.
void ParallelFor(size_t count, const std::function<void(size_t)>& work, unsigned threads = 0);

}  // namespace sf::synth
