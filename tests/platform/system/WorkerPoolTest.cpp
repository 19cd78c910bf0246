#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/system/WorkerPool.h"

namespace sf::test {
namespace {

// Every index is handed out exactly once, whatever the thread count, chunk and count.
TEST(WorkerPool, RunsEveryIndexOnce) {
    struct Case {
        int threads, count, minChunk;
    };
    const Case cases[] = {{1, 100, 1}, {4, 0, 1}, {4, 1, 1}, {4, 1000, 1}, {4, 1000, 64}, {3, 37, 5}, {0, 500, 8}};
    for (const Case& c : cases) {
        WorkerPool pool(c.threads);
        for (int round = 0; round < 3; ++round) {  // the pool is reused between jobs
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.count));
            pool.Run(c.count, c.minChunk, [&](int begin, int end) {
                for (int i = begin; i < end; ++i) hits[static_cast<std::size_t>(i)]++;
            });
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1)
                    << "threads " << c.threads << " count " << c.count << " index " << i;
        }
    }
}

TEST(WorkerPool, ZeroThreadsMeansOnePerCore) {
    EXPECT_GE(WorkerPool::Resolve(0), 1);
    EXPECT_EQ(WorkerPool::Resolve(3), 3);
    EXPECT_EQ(WorkerPool(1).threads(), 1);
}

}  // namespace
}  // namespace sf::test
