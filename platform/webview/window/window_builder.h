#pragma once

#include "platform/webview/window/geometry.h"
#include "platform/webview/window/webview.h"
#include "platform/webview/window/window.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace platform::webview {

class App;

/// A compiled-in page, by its path ("index.html").
struct LocalPage {
    std::string path;
};
/// A page at a full address.
struct ExternalPage {
    std::string url;
};
using WindowPage = std::variant<LocalPage, ExternalPage>;

/// The address a window's page is loaded from.
std::string page_address(const WindowPage& page);

/// Answers whether the top-level document may go to an address in place: asked before the
/// request when the engine says the navigation is the top frame's, else when its response
/// arrives or its load fails, so possibly more than once for one navigation; redirect targets
/// are asked too. Embedded frames load without it (they never get the page API).
using NavigationRule = std::function<bool(const std::string& url)>;
/// Hears a page's request for a new window, which is never made.
using NewWindowRule = std::function<void(const std::string& url)>;
/// Allows or cancels a requested download; a finished one is only reported.
using DownloadRule = std::function<bool(const DownloadEvent& event)>;
/// Makes the web view's user agent from the engine's own.
using UserAgentRule = std::function<std::string(const std::string& engine_user_agent)>;
/// Decides for each right click whether the standard menu shows (true) or none does.
using ContextMenuRule = std::function<bool(const ContextMenuTarget& target)>;
/// Hears the end of every top-frame navigation, on the main thread. A failure is reported as it
/// happens; a handler that navigates the web view then keeps the engine's error page away.
using NavigationCompletedHandler =
    std::function<void(const Webview& webview, const NavigationCompleted& completed)>;

/// Decides where a web view goes once its web process has ended and left it blank.
using WebProcessTerminatedHandler = std::function<void(const Webview& webview)>;

/// Everything a window is made with. The defaults are those of a plain application window.
struct WindowSettings {
    std::string label;
    WindowPage page;
    std::string title;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalSize> min_inner_size;
    bool decorations = true;
    bool centered = false;
    bool visible = true;
    bool shadow = true;
    std::optional<Rgba> background_color;
    std::optional<Rgba> webview_background_color;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool focusable = true;
    bool transparent = false;
    bool resizable = true;
    bool maximizable = true;
    bool file_drop = true;
    /// Unset leaves the engine's developer tools as they are.
    std::optional<bool> devtools;
    /// Unset keeps the engine's user agent.
    UserAgentRule user_agent;
    /// The engine's own keyboard shortcuts (caret browsing, inspector).
    bool browser_accelerator_keys = true;
    /// Unset shows the standard menu on every right click.
    ContextMenuRule on_context_menu;
    NavigationRule on_navigation;
    NewWindowRule on_new_window;
    DownloadRule on_download;
    NavigationCompletedHandler on_navigation_completed;
    /// Unset loads the window's page again.
    WebProcessTerminatedHandler on_web_process_terminated;
};

/// A window found by its label, or built because there was none.
struct FoundWindow {
    Window window;
    bool built = false;
};

/// Collects a window's settings and makes the window with its web view.
class WindowBuilder {
public:
    WindowBuilder(std::string label, WindowPage page);
    explicit WindowBuilder(WindowSettings settings);

    WindowBuilder& title(std::string title);
    WindowBuilder& inner_size(double width, double height);
    WindowBuilder& min_inner_size(double width, double height);
    WindowBuilder& decorations(bool on);
    WindowBuilder& centered();
    WindowBuilder& visible(bool on);
    WindowBuilder& shadow(bool on);
    WindowBuilder& background_color(Rgba color);
    WindowBuilder& webview_background_color(Rgba color);
    WindowBuilder& always_on_top(bool on);
    WindowBuilder& skip_taskbar(bool on);
    WindowBuilder& focusable(bool on);
    WindowBuilder& transparent(bool on);
    WindowBuilder& resizable(bool on);
    WindowBuilder& maximizable(bool on);
    WindowBuilder& file_drop(bool on);
    WindowBuilder& devtools(bool on);
    WindowBuilder& on_navigation(NavigationRule rule);
    WindowBuilder& on_new_window(NewWindowRule rule);
    WindowBuilder& on_download(DownloadRule rule);
    WindowBuilder& user_agent(UserAgentRule rule);
    WindowBuilder& browser_accelerator_keys(bool on);
    WindowBuilder& on_context_menu(ContextMenuRule rule);
    WindowBuilder& on_navigation_completed(NavigationCompletedHandler handler);
    WindowBuilder& on_web_process_terminated(WebProcessTerminatedHandler handler);

    const WindowSettings& settings() const { return settings_; }

    /// Makes the window on the main thread (waiting for it from another thread) and starts
    /// loading its page. Fails for an empty, malformed or taken label.
    std::expected<Window, std::string> build(const App& app) const;
    /// The window with this label when one exists, else a new one, as `build` makes it. Lookup
    /// and build are one step on the main thread, so two callers never both build it.
    std::expected<FoundWindow, std::string> get_or_build(const App& app) const;

private:
    WindowSettings settings_;
};

} // namespace platform::webview
