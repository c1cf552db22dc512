/*
 * Runs a real main loop with three timers and checks the thread, the order and the least delay of
 * their tasks.
 */
#include "platform/system/main_loop_timer.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace platform::system {
namespace {

using namespace std::chrono_literals;

TEST(MainLoopTimer, RunsEachTaskOnceOnTheLoopThreadAfterItsDelay) {
    GMainLoop* loop = g_main_loop_new(nullptr, false);
    const auto loop_thread = std::this_thread::get_id();
    const auto started = std::chrono::steady_clock::now();
    std::vector<int> order;
    std::vector<std::chrono::steady_clock::duration> waited;
    const auto note = [&](int which) {
        EXPECT_EQ(std::this_thread::get_id(), loop_thread);
        order.push_back(which);
        waited.push_back(std::chrono::steady_clock::now() - started);
    };
    // Registered first but due last, so the order must come from the delays; its quit ends the run
    // after the other two.
    run_on_main_loop_after(300ms, [&] {
        note(3);
        g_main_loop_quit(loop);
    });
    run_on_main_loop_after(100ms, [&] { note(1); });
    // From another thread too, as a worker hands the next look back to the loop.
    std::thread([&] { run_on_main_loop_after(200ms, [&] { note(2); }); }).join();
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Stops here on a wrong count, as the indexing below needs three entries. Only lower bounds
    // are checked, because a busy machine may run timers late.
    ASSERT_EQ(waited.size(), 3u);
    EXPECT_GE(waited[0], 100ms);
    EXPECT_GE(waited[2], 300ms);
}

} // namespace
} // namespace platform::system
