/*
 * Exercises the bounded notice queue and the separately locked state fields. The queue is tested
 * first from one thread, then with four threads appending while the test thread takes. The field
 * tests show that take() delivers a value once, while read() leaves it in place.
 */
#include "companion/src/startup/app_state.h"

#include <gtest/gtest.h>
#include <thread>

namespace tindleway {
namespace {

Toast numbered(int n) {
    return Toast{.title = "t" + std::to_string(n),
                 .body = "",
                 .image = std::nullopt,
                 .href = std::nullopt,
                 .sound = false};
}

TEST(ToastQueue, KeepsTheTenNewestInOrder) {
    ToastQueue queue;
    // Eleven appends are one over the limit, so "t1" is dropped and "t2" moves to index 0, which
    // is why the check below reads index n - 2.
    for (int n = 1; n <= 11; ++n) {
        queue.append(numbered(n));
    }
    auto taken = queue.take();
    ASSERT_EQ(taken.size(), 10u);
    for (int n = 2; n <= 11; ++n) {
        EXPECT_EQ(taken[n - 2].title, "t" + std::to_string(n));
    }
    EXPECT_TRUE(queue.take().empty());
}

TEST(ToastQueue, ConcurrentAppendsStayBoundedAndOrdered) {
    ToastQueue queue;
    constexpr int per_thread = 2000;
    // Declared after the queue, so the threads are destroyed, and thereby joined, before the queue
    // they refer to.
    std::vector<std::jthread> producers;
    for (int t = 0; t < 4; ++t) {
        // The producer number is captured by value because the loop changes t while earlier
        // threads are still running.
        producers.emplace_back([&queue, t] {
            for (int n = 0; n < per_thread; ++n) {
                queue.append(Toast{.title = std::to_string(t),
                                   .body = std::to_string(n),
                                   .image = std::nullopt,
                                   .href = std::nullopt,
                                   .sound = false});
            }
        });
    }
    // Starts at -1 so that a producer's first number, 0, already counts as greater.
    std::vector<int> last_seen(4, -1);
    auto check = [&](const std::vector<Toast>& batch) {
        // A failed ASSERT leaves only this lambda, not the test, so later batches are still
        // checked.
        ASSERT_LE(batch.size(), toast_queue_limit);
        for (const Toast& toast : batch) {
            int producer = std::stoi(toast.title);
            int n = std::stoi(toast.body);
            // Asks for a greater number, not the next one, because the limit may drop notices
            // between takes: 5 followed by 9 passes, 9 followed by 7 fails. Order is checked
            // within each producer, as the threads interleave freely.
            EXPECT_GT(n, last_seen[producer]);
            last_seen[producer] = n;
        }
    };
    for (int i = 0; i < 500; ++i) {
        check(queue.take());
    }
    // Destroying the jthreads joins them, so the last take sees everything still queued.
    producers.clear();
    check(queue.take());
}

TEST(AppState, StartsEmptyAndDeliversEachValueOnce) {
    AppState state;
    EXPECT_FALSE(state.pending_path.take());
    EXPECT_TRUE(state.toast_queue.take().empty());
    EXPECT_FALSE(state.pending_sign_in.take());
    EXPECT_FALSE(state.sign_in_result.take());
    EXPECT_FALSE(state.ready_update.take());

    state.pending_path.replace("/first");
    state.pending_path.replace("/second");
    EXPECT_EQ(state.pending_path.take(), "/second");
    EXPECT_FALSE(state.pending_path.take());

    state.pending_sign_in.replace(PendingSignIn{.verifier = "v", .started = {}});
    auto pending = state.pending_sign_in.take();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->verifier, "v");
    EXPECT_FALSE(state.pending_sign_in.take());
}

TEST(AppState, ReadsTheHeldUpdateVersionAndLeavesItInPlace) {
    AppState state;
    // Returns by value, since a reference into the held update would outlast the lock that read()
    // holds.
    auto version = [](const std::optional<ReadyUpdate>& ready) {
        return ready ? std::optional(ready->update.version) : std::nullopt;
    };
    EXPECT_FALSE(state.ready_update.read(version));

    state.ready_update.replace(ReadyUpdate{.update = {.version = "1.2.3",
                                                      .url = "https://dl.test/p",
                                                      .signature = "sig",
                                                      .settings = {}},
                                           .bytes = {1, 2, 3}});
    EXPECT_EQ(state.ready_update.read(version), "1.2.3");
    auto taken = state.ready_update.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(state.ready_update.read(version));
}

} // namespace
} // namespace tindleway
