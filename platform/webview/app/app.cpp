/*
 * Runs the application: its GLib main loop, the tasks queued on it, the window lookups and the
 * events sent to pages. An App is a thin handle on one shared AppImpl. Work from other threads
 * reaches the main thread through dispatch, which wraps it in an idle source. run queues the
 * set-up hook, turns the loop until exit quits it, then tells the plugins and ends the process.
 */
#include "platform/webview/app/app.h"

#include "platform/system/fatal_error.h"
#include "platform/webview/app/app_impl.h"
#include "platform/webview/bridge/event_listeners.h"
#include "platform/webview/bridge/page_texts.h"
#include "platform/webview/window/window_impl.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <glib-unix.h>

namespace platform::webview {
namespace {

gboolean run_task(gpointer data) {
    (*static_cast<App::Task*>(data))();
    return G_SOURCE_REMOVE;
}

// GLib calls this when the source goes away, whether or not the task ran, so the task is freed
// here and not in run_task.
void drop_task(gpointer data) {
    delete static_cast<App::Task*>(data);
}

// GLib calls this from the main loop, not from the raw signal handler, so ordinary code may run
// here. The source stays installed, so a repeated signal comes here again instead of killing the
// process.
gboolean end_on_signal(gpointer data) {
    static_cast<AppImpl*>(data)->handle().exit(0);
    return G_SOURCE_CONTINUE;
}

} // namespace

App::App(std::shared_ptr<AppImpl> impl) : impl_(std::move(impl)) {}

void* App::find_state(std::type_index type) const {
    // The lookup is by exact type: a value managed as a derived class is not found when asked for
    // as its base.
    auto found = impl_->states.find(type);
    if (found == impl_->states.end()) {
        system::fatal_error(std::string("state not managed: ") + type.name());
    }
    return found->second.get();
}

const AppDescription& App::description() const {
    return impl_->description;
}

const std::vector<std::string>& App::arguments() const {
    return impl_->arguments;
}

bool App::on_main_thread() const {
    return std::this_thread::get_id() == impl_->main_thread;
}

bool App::dispatch(Task task) const {
    if (impl_->loop_ended) {
        return false;
    }
    // The source owns the heap copy of the task. Default priority puts it ahead of GLib's usual
    // idle work.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task(std::move(task)), drop_task);
    return true;
}

void App::exit(int code) const {
    // On this path the plugins do not hear loop_ended, and the call does not return.
    if (!impl_->loop_running) {
        // Nothing has started that needs an orderly end.
        std::fflush(nullptr);
        std::exit(code);
    }
    auto impl = impl_;
    // exit_requested and exit_code are plain fields, so they are touched on the main thread only.
    // With exit(3) followed by exit(0), the process ends with 3. The captured pointer keeps the
    // application alive until the task has run.
    auto quit = [impl, code] {
        // The first request decides the exit code.
        if (!impl->exit_requested) {
            impl->exit_requested = true;
            impl->exit_code = code;
        }
        g_main_loop_quit(impl->loop);
    };
    if (on_main_thread()) {
        quit();
    } else {
        dispatch(std::move(quit));
    }
}

void App::spawn(Task task) const {
    impl_->workers.spawn(std::move(task));
}

void App::spawn_blocking(Task task) const {
    impl_->blocking.spawn(std::move(task));
}

std::optional<Window> App::window(std::string_view label) const {
    // The handles are made under the lock, since the main thread may change the list meanwhile.
    std::lock_guard lock(impl_->windows_mutex);
    for (const auto& window : impl_->windows) {
        if (window->label() == label) {
            return window->handle(window);
        }
    }
    return std::nullopt;
}

std::vector<Window> App::windows() const {
    std::lock_guard lock(impl_->windows_mutex);
    std::vector<Window> windows;
    for (const auto& window : impl_->windows) {
        windows.push_back(window->handle(window));
    }
    return windows;
}

namespace {

std::expected<void, std::string> emit(const App& app, std::optional<std::string_view> label,
                                      std::string_view event, const Json& payload) {
    if (!is_valid_event_name(event)) {
        return std::unexpected(invalid_event_name_text(event));
    }
    // Label, event and payload are copied, because off the main thread the task can run after the
    // caller's views have gone.
    auto deliver = [impl = app.impl().self.lock(),
                    label = label.transform([](auto l) { return std::string(l); }),
                    event = std::string(event), payload] {
        std::vector<std::shared_ptr<WindowImpl>> windows;
        {
            // The list is copied so that delivery runs without the lock. The mutex is not
            // recursive, so a delivery that led back to App::window would otherwise block on
            // itself.
            std::lock_guard lock(impl->windows_mutex);
            windows = impl->windows;
        }
        for (const auto& window : windows) {
            if (!label || window->label() == *label) {
                deliver_event(*window, event, payload);
            }
        }
    };
    // On the main thread the event is delivered before this returns. Elsewhere success means only
    // that the delivery was queued.
    if (app.on_main_thread()) {
        deliver();
    } else if (!app.dispatch(std::move(deliver))) {
        return std::unexpected(std::string("the event loop has ended"));
    }
    return {};
}

} // namespace

std::expected<void, std::string> App::emit_to(std::string_view label, std::string_view event,
                                              const Json& payload) const {
    return emit(*this, label, event, payload);
}

std::expected<void, std::string> App::emit_all(std::string_view event, const Json& payload) const {
    return emit(*this, std::nullopt, event, payload);
}

void App::run() const {
    auto impl = impl_;
    impl->loop = g_main_loop_new(nullptr, FALSE);
    impl->loop_running = true;
    // The hook is queued rather than called, so that an exit from inside it finds a turning loop
    // to quit; a quit before g_main_loop_run would be lost.
    dispatch([impl] {
        if (!impl->setup) {
            return;
        }
        App app = impl->handle();
        if (auto done = impl->setup(app); !done) {
            system::fatal_error("Failed to setup app: error encountered during setup hook: " +
                                done.error());
        }
    });
    // The session's request to end is an orderly end, as a quit is.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add(signal, end_on_signal, impl.get());
    }
    g_main_loop_run(impl->loop);
    // Set before the plugins are told, so a task they try to dispatch from loop_ended is refused
    // rather than queued on a loop that no longer turns.
    impl->loop_ended = true;
    App app = impl->handle();
    for (auto& plugin : impl->plugins) {
        plugin->loop_ended(app);
    }
    std::fflush(nullptr);
    // std::exit does not unwind this frame, so impl still holds the application's state while
    // static destructors run.
    std::exit(impl->exit_code);
}

} // namespace platform::webview
