#pragma once

// One window with its web view, shared by the framework's own files only. Touched on the main
// thread only; handles reach it through `on_window`.

#include "platform/webview/app/app_impl.h"
#include "platform/webview/bridge/event_listeners.h"
#include "platform/webview/window/window_builder.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace platform::webview {

/// The name of the script world that holds the bridge's relay and message handler.
inline constexpr const char* bridge_world = "__bridge__";

struct WindowImpl : std::enable_shared_from_this<WindowImpl> {
    std::weak_ptr<AppImpl> app;
    WindowSettings settings;
    /// Both belong to GTK and live until the window is destroyed.
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    bool destroyed = false;
    bool minimized = false;
    bool fullscreen = false;
    /// Where the window manager last placed it, in logical pixels, to tell moves from resizes.
    GdkRectangle placed{};

    /// The last mouse button press on the web view, for window dragging.
    struct Press {
        guint button = 0;
        gdouble x_root = 0, y_root = 0;
        guint32 time = 0;
    } last_press;

    /// Counts documents the web view has shown; answers for an earlier one are dropped.
    std::uint64_t document_generation = 0;
    EventListeners listeners;
    std::optional<LoadError> load_error;
    /// Set by every navigation the program asks for, so a failure can tell whether its handler
    /// moved the view on.
    bool navigated = false;

    const std::string& label() const { return settings.label; }
    Window handle(const std::shared_ptr<WindowImpl>& self) const { return Window(self, label()); }
    Webview webview_handle() { return Webview(weak_from_this(), label()); }
};

/// Runs an operation on a window on the main thread, for a handle called from any thread.
template <class F>
auto on_window(const std::weak_ptr<WindowImpl>& handle, F&& operation)
    -> std::expected<std::invoke_result_t<F&, WindowImpl&>, std::string> {
    using Result = std::invoke_result_t<F&, WindowImpl&>;
    const std::string closed = "the window is closed";
    auto window = handle.lock();
    auto app = window ? window->app.lock() : nullptr;
    if (!app) {
        return std::unexpected(closed);
    }
    auto result =
        App(app).run_on_main([window, &operation, &closed]() -> std::expected<Result, std::string> {
            if (window->destroyed) {
                return std::unexpected(closed);
            }
            if constexpr (std::is_void_v<Result>) {
                operation(*window);
                return {};
            } else {
                return operation(*window);
            }
        });
    if (!result) {
        return std::unexpected(result.error());
    }
    return *std::move(result);
}

/// Makes a window with its web view; on the main thread.
std::expected<std::shared_ptr<WindowImpl>, std::string>
create_window(AppImpl& app, const WindowSettings& settings);

/// Makes the web view of a new window and starts loading its page; on the main thread.
WebKitWebView* create_webview(AppImpl& app, WindowImpl& window);

/// Puts the bridge into a web view's content: relay, page API, the description's page scripts,
/// and the message handler.
void install_bridge(AppImpl& app, WindowImpl& window, WebKitUserContentManager* content);

/// Sends an event to the documents of one window that listen to it; on the main thread.
void deliver_event(WindowImpl& window, std::string_view event, const Json& payload);

/// Runs a framework command ("plugin:event|…", "plugin:window|…"); false when it knows no such
/// command.
bool run_framework_command(AppImpl& app, const std::shared_ptr<WindowImpl>& window, Invoke&& call);

/// Runs the close request of a window: plugins and handlers hear it and may veto it.
void request_close(AppImpl& app, const std::shared_ptr<WindowImpl>& window);

/// Tells the plugins and the window-event handlers of an event.
void notify_window_event(AppImpl& app, const std::shared_ptr<WindowImpl>& window,
                         WindowEvent& event);

} // namespace platform::webview
