/*
 * Checks the pool's thread limit, its growth on demand and its shutdown, with latches that hold
 * tasks at known points so that the outcome depends little on timing.
 */
#include "platform/system/task_pool.h"

#include <gtest/gtest.h>
#include <latch>

namespace platform::system {
namespace {

TEST(TaskPool, RunsEveryTaskOnAThreadOfItsOwn) {
    constexpr int count = 50;
    std::latch done(count);
    std::atomic<int> ran = 0;
    std::atomic<bool> on_caller = false;
    const auto caller = std::this_thread::get_id();
    {
        TaskPool pool(4);
        for (int i = 0; i < count; ++i) {
            pool.spawn([&] {
                ran++;
                on_caller = on_caller || std::this_thread::get_id() == caller;
                done.count_down();
            });
        }
        // Without this wait the pool's destructor would drop tasks that had not started, and fewer
        // than 50 would have run.
        done.wait();
        EXPECT_LE(pool.thread_count(), 4u);
    }
    EXPECT_EQ(ran, count);
    EXPECT_FALSE(on_caller);
}

TEST(TaskPool, BlockedTasksDoNotHoldUpOthersWhileThreadsRemain) {
    TaskPool pool(3);
    std::latch release(1);
    std::latch blocked(2);
    for (int i = 0; i < 2; ++i) {
        pool.spawn([&] {
            blocked.count_down();
            release.wait();
        });
    }
    // Both threads are now known to be held, so the next spawn finds none idle and has to start
    // the third.
    blocked.wait();
    std::latch third(1);
    pool.spawn([&] { third.count_down(); });
    third.wait();
    EXPECT_EQ(pool.thread_count(), 3u);
    // The pool's destructor waits for running tasks, so it would never return while these two were
    // held.
    release.count_down();
}

TEST(TaskPool, StartsThreadsOnlyWhenTheRunningOnesAreBusy) {
    TaskPool pool(8);
    for (int i = 0; i < 5; ++i) {
        std::latch done(1);
        pool.spawn([&] { done.count_down(); });
        done.wait();
    }
    // Each task found the previous thread idle again, or about to be.
    EXPECT_LE(pool.thread_count(), 2u);
}

TEST(TaskPool, DestructionDropsQueuedTasksAndWaitsForRunningOnes) {
    std::atomic<int> ran = 0;
    std::latch started(1);
    std::atomic<bool> finished = false;
    {
        TaskPool pool(1);
        pool.spawn([&] {
            started.count_down();
            // Keeps the task running while the block ends, so that the flag shows whether the
            // destructor waited.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
        // The only thread is busy from here on, so the ten tasks below stay in the queue.
        started.wait();
        for (int i = 0; i < 10; ++i) {
            pool.spawn([&] { ran++; });
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace platform::system
