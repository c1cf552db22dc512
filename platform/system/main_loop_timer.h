#pragma once

#include <chrono>
#include <functional>

namespace platform::system {

/// Runs a task once on the thread of the default GLib main loop after the delay has passed.
/// May be called from any thread; a task whose loop never runs again never runs.
void run_on_main_loop_after(std::chrono::milliseconds delay, std::move_only_function<void()> task);

} // namespace platform::system
