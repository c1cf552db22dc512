/*
 * Hands a heap-allocated task to a one-shot GLib timeout, which calls it through run_once and
 * afterwards frees it through drop_task.
 */
#include "platform/system/main_loop_timer.h"

#include <algorithm>
#include <glib.h>

namespace platform::system {
namespace {

using Task = std::move_only_function<void()>;

gboolean run_once(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void drop_task(gpointer data) {
    delete static_cast<Task*>(data);
}

} // namespace

void run_on_main_loop_after(std::chrono::milliseconds delay, Task task) {
    // Clamps the delay to what a guint holds: -5 ms becomes 0, and anything above G_MAXUINT
    // becomes G_MAXUINT.
    const auto milliseconds = static_cast<guint>(std::max<std::chrono::milliseconds::rep>(
        0, std::min<std::chrono::milliseconds::rep>(delay.count(), G_MAXUINT)));
    g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, run_once, new Task(std::move(task)),
                       drop_task);
}

} // namespace platform::system
