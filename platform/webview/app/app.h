#pragma once

#include "platform/webview/app/app_description.h"
#include "platform/webview/app/invoke.h"
#include "platform/webview/window/window.h"

#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace platform::webview {

struct AppImpl;

/// The handle of the running application; copies share one application. Every member may be
/// called from any thread.
class App {
public:
    using Task = std::move_only_function<void()>;

    explicit App(std::shared_ptr<AppImpl> impl);

    /// The shared state registered with `AppBuilder::manage<T>`; a type never registered is a
    /// fatal error.
    template <class T>
    T& state() const {
        return *static_cast<T*>(find_state(typeid(T)));
    }

    const AppDescription& description() const;
    /// The process's arguments, the program path first.
    const std::vector<std::string>& arguments() const;

    /// Ends the event loop; the plugins then see the end and the process exits with `code`. When
    /// several ends are asked for, the first one's code stands.
    void exit(int code) const;

    /// Queues a task on the main loop; false once the loop has ended.
    bool dispatch(Task task) const;
    bool on_main_thread() const;

    /// Runs a task on the main thread and hands back its result: at once on the main thread,
    /// else the calling thread waits for it. Fails only when the loop can no longer run it.
    template <class F>
    auto run_on_main(F&& task) const -> std::expected<std::invoke_result_t<F&>, std::string>;

    /// Runs a task on the worker pool.
    void spawn(Task task) const;
    /// Runs a task that may block for long on the pool's blocking side.
    void spawn_blocking(Task task) const;

    std::optional<Window> window(std::string_view label) const;
    std::vector<Window> windows() const;

    /// Sends an event to the pages of the windows with this label that listen to it.
    std::expected<void, std::string> emit_to(std::string_view label, std::string_view event,
                                             const Json& payload) const;
    /// Sends an event to every window's page that listens to it.
    std::expected<void, std::string> emit_all(std::string_view event, const Json& payload) const;

    /// Runs the event loop on the main thread; the set-up hook runs once it is ready. The process
    /// ends from inside: this never returns.
    [[noreturn]] void run() const;

    AppImpl& impl() const { return *impl_; }

private:
    void* find_state(std::type_index type) const;

    std::shared_ptr<AppImpl> impl_;
};

template <class F>
auto App::run_on_main(F&& task) const -> std::expected<std::invoke_result_t<F&>, std::string> {
    using Result = std::invoke_result_t<F&>;
    if (on_main_thread()) {
        if constexpr (std::is_void_v<Result>) {
            task();
            return {};
        } else {
            return task();
        }
    }
    std::promise<Result> promise;
    auto future = promise.get_future();
    bool queued = dispatch([promise = std::move(promise), task = std::forward<F>(task)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            task();
            promise.set_value();
        } else {
            promise.set_value(task());
        }
    });
    if (!queued) {
        return std::unexpected(std::string("the event loop has ended"));
    }
    try {
        if constexpr (std::is_void_v<Result>) {
            future.get();
            return {};
        } else {
            return future.get();
        }
    } catch (const std::future_error&) {
        return std::unexpected(std::string("the event loop has ended"));
    }
}

} // namespace platform::webview
