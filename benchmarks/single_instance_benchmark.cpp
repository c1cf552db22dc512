// How long a later launch takes to hand over to the running instance, and how long writing
// the window-geometry file takes at the end of a run.
#include "platform/plugins/single_instance.h"
#include "platform/plugins/window_state.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <glib.h>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace platform::plugins;

fs::path make_private_folder() {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/si-bench-XXXXXX";
    return mkdtemp(pattern);
}

void hand_over_round_trip(benchmark::State& state) {
    const auto runtime = make_private_folder();
    // Set before the first claim, so that the run uses its own folder and not the user's session.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    GMainContext* context = g_main_context_new();
    // Atomic because the callback belongs to the context that the loop thread runs, while this
    // thread reads the total.
    std::atomic<int> received = 0;
    // The first claim becomes the running instance; the claims in the timed loop use the same name
    // and so have someone to hand over to.
    std::optional primary = claim_single_instance(
        "com.example.bench", {}, "/", [&](auto, auto) { ++received; }, context);
    std::atomic<bool> running = true;
    std::thread loop([&] {
        g_main_context_push_thread_default(context);
        while (running) {
            // TRUE lets the thread sleep until there is work, which is why stopping it takes a
            // wake-up as well as the flag.
            g_main_context_iteration(context, TRUE);
        }
        g_main_context_pop_thread_default(context);
    });
    const std::vector<std::string> arguments = {"/opt/app/tindleway", "tindleway://open?path=/x"};
    for (auto _ : state) {
        auto claim = claim_single_instance("com.example.bench", arguments, "/home/user", nullptr);
        if (!claim || std::get<HandOver>(*claim) != HandOver::delivered) {
            state.SkipWithError("hand-over failed");
            break;
        }
    }
    // The flag goes first. If the wake-up came before it, the thread could check the old value, go
    // back to sleep and never be joined.
    running = false;
    g_main_context_wakeup(context);
    loop.join();
    // Released after the thread has stopped and before its context is given up.
    primary.reset();
    g_main_context_unref(context);
    fs::remove_all(runtime);
    state.counters["delivered"] = received.load();
}
BENCHMARK(hand_over_round_trip)->Unit(benchmark::kMicrosecond);

void save_window_states(benchmark::State& state) {
    const auto folder = make_private_folder();
    // make_private_folder creates the outer folder alone, so the run counts on the store to create
    // "app" below it.
    WindowStateStore store(folder / "app" / window_state_file_name, {"toasts"});
    store.record("main", {1440, 880, 240, 100, false, false, false});
    store.record("chat", {420, 720, 1500, 100, false, true, false});
    for (auto _ : state) {
        if (!store.save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(save_window_states)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
