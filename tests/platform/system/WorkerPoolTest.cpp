#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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

// Jobs that follow each other at once (workers still looking for work) and after a pause (workers
// asleep): each job's writes are all there when Run returns, and no chunk of one job runs in another.
TEST(WorkerPool, EachJobIsCompleteWhenRunReturns) {
    WorkerPool pool(4);
    std::vector<int> slots(300);
    for (int job = 1; job <= 400; ++job) {
        if (job % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        pool.Run(static_cast<int>(slots.size()), 8, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) slots[static_cast<std::size_t>(i)] = job;
        });
        for (std::size_t i = 0; i < slots.size(); ++i)
            ASSERT_EQ(slots[i], job) << "job " << job << " slot " << i;
    }
}

// A run split in two, with a job the workers share and one they never do (one thread, or too few
// items): every index is done once when Finish returns, and a second Finish has nothing to do.
TEST(WorkerPool, StartAndFinishSplitARun) {
    for (const int threads : {1, 4}) {
        for (const int count : {3, 500}) {
            WorkerPool pool(threads);
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
            auto job = [&](int begin, int end) {
                for (int i = begin; i < end; ++i) hits[static_cast<std::size_t>(i)]++;
            };
            pool.Start(count, 8, job);
            pool.Finish();
            pool.Finish();
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1)
                    << "threads " << threads << " index " << i;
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
