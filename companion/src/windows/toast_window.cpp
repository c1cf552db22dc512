/*
 * Describes the pop-up window as data and opens it on request. `toast_window` holds a pointer to
 * the settings function rather than finished settings, so the builder chain runs anew for each
 * `build_settings` call. `build_toast_window` leaves the choice between an existing and a new
 * window to `open_window` and passes its error text on unchanged.
 */
#include "companion/src/windows/toast_window.h"

#include "companion/src/rules/navigation_rules.h"
#include "companion/src/windows/window_rules.h"
#include "platform/webview/window/window_builder.h"

namespace tindleway {
namespace {

platform::webview::WindowSettings toast_window_settings(const platform::webview::App&) {
    // Alpha 0 makes the colour fully transparent; the window and the web view each have a
    // background, so both get it.
    constexpr platform::webview::Rgba clear{0, 0, 0, 0};
    platform::webview::WindowBuilder builder(std::string(toast_window_label),
                                             platform::webview::LocalPage{"toast.html"});
    builder.title("Tindleway pop-ups")
        .inner_size(360, 120)
        .visible(false)
        .decorations(false)
        .shadow(false)
        .resizable(false)
        .always_on_top(true)
        .skip_taskbar(true)
        .focusable(false)
        .transparent(true)
        .background_color(clear)
        .webview_background_color(clear)
        .devtools(false)
        .on_navigation(navigation_rule(toasts_on_navigation));
    return builder.settings();
}

} // namespace

const WindowKind toast_window{
    .label = toast_window_label,
    .settings = toast_window_settings,
    .on_close = OnClose::hide,
    .keeps_geometry = false,
};

std::expected<platform::webview::Window, std::string>
build_toast_window(const platform::webview::App& app) {
    auto found = open_window(app, toast_window);
    if (!found) {
        return std::unexpected(found.error());
    }
    return std::move(found->window);
}

} // namespace tindleway
