#include "companion/src/commands/toast_commands.h"

#include "companion/src/commands/calling_window.h"
#include "companion/src/rules/sanitize_text.h"
#include "companion/src/rules/site_address.h"
#include "companion/src/startup/app_state.h"
#include "companion/src/windows/main_navigation.h"
#include "companion/src/windows/main_window.h"
#include "companion/src/windows/toast_placement.h"
#include "companion/src/windows/toast_window.h"
#include "platform/url/url.h"

namespace tindleway {

using platform::webview::Answer;
using platform::webview::App;
using platform::webview::Monitor;

namespace {

constexpr std::size_t title_limit = 90;
constexpr std::size_t body_limit = 200;

std::optional<std::string> shown_picture(const std::optional<std::string>& image) {
    if (!image) {
        return std::nullopt;
    }
    const auto parsed = platform::url::parse(*image);
    if (!parsed || (parsed->scheme() != "https" && !is_same_site(*parsed))) {
        return std::nullopt;
    }
    return std::string(parsed->href());
}

// The monitor "main" is on, when "main" exists and its monitor is known; else the primary one.
std::optional<Monitor> monitor_for_toasts(const App& app, const platform::webview::Window& toasts) {
    std::optional<Monitor> main_monitor;
    if (auto main = app.window(main_window_label)) {
        if (auto found = main->current_monitor()) {
            main_monitor = *found;
        }
    }
    std::optional<Monitor> primary;
    if (!main_monitor) {
        if (auto found = toasts.primary_monitor()) {
            primary = *found;
        }
    }
    return toast_monitor(main_monitor, primary);
}

} // namespace

std::expected<Toast, std::string> clean_toast(Toast toast) {
    toast.image = shown_picture(toast.image);
    toast.title = sanitize_text(toast.title, title_limit);
    toast.body = sanitize_text(toast.body, body_limit);
    if (toast.href && !site_path(*toast.href)) {
        toast.href.reset();
    }
    if (toast.title.empty()) {
        return std::unexpected(std::string("no title"));
    }
    return toast;
}

Answer toast_command(const App& app, const CommandArgs& args) {
    auto toast = args.get<Toast>("toast");
    if (!toast) {
        return std::unexpected(toast.error());
    }
    auto cleaned = clean_toast(std::move(*toast));
    if (!cleaned) {
        return std::unexpected(cleaned.error());
    }
    app.state<AppState>().toast_queue.append(std::move(*cleaned));
    // Found or built in one step on the main thread: calls that race here all find one window.
    if (auto window = build_toast_window(app); !window) {
        return std::unexpected(window.error());
    }
    (void)app.emit_to(toast_window_label, toast_event, nullptr);
    return nullptr;
}

Answer toast_take_command(const App& app, const CommandArgs&) {
    platform::webview::Json records = platform::webview::Json::array();
    for (const Toast& toast : app.state<AppState>().toast_queue.take()) {
        records.push_back(write_toast(toast));
    }
    return records;
}

Answer toast_open_command(const App& app, const CommandArgs& args) {
    const auto href = args.get<std::string>("href");
    if (!href) {
        return std::unexpected(href.error());
    }
    open_path_in_main(app, *href);
    return nullptr;
}

// Each window step is worth trying even when the one before it failed.
Answer toast_size_command(const App& app, const CommandArgs& args) {
    const auto height = args.get<double>("height");
    if (!height) {
        return std::unexpected(height.error());
    }
    const auto window = calling_window(app, args.caller());
    if (!window) {
        return nullptr;
    }
    if (*height <= 0) {
        (void)window->hide();
        return nullptr;
    }
    const auto monitor = monitor_for_toasts(app, *window);
    if (!monitor) {
        return nullptr;
    }
    const ToastPlacement placed = toast_placement(*height, *monitor);
    (void)window->set_size(placed.size);
    (void)window->set_position(placed.position);
    (void)window->set_always_on_top(true);
    (void)window->show();
    return nullptr;
}

} // namespace tindleway
