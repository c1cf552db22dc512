/*
 * Describes the main window and brings it forward on request. The settings function starts from
 * the local start page, decides from the launch arguments whether the window is visible at first,
 * and adds the hooks that return to a local page after a failure. Closing only hides the window,
 * so `show_main_window` can find it again by its label and show it with its page still loaded.
 */
#include "companion/src/windows/main_window.h"

#include "companion/src/rules/navigation_rules.h"
#include "companion/src/windows/main_webview_hooks.h"
#include "companion/src/windows/window_rules.h"

#include <algorithm>

namespace tindleway {
namespace {

using platform::webview::Rgba;

platform::webview::WindowSettings main_window_settings(const platform::webview::App& app) {
    constexpr Rgba black{0, 0, 0, 255};
    platform::webview::WindowBuilder builder(std::string(main_window_label),
                                             platform::webview::LocalPage{"index.html"});
    builder.title("Tindleway")
        .inner_size(1440, 880)
        .min_inner_size(1100, 680)
        .decorations(false)
        .centered()
        .visible(!starts_minimized(app.arguments()))
        .shadow(true)
        .background_color(black)
        .webview_background_color(black)
        .file_drop(false)
        .devtools(false)
        .on_navigation(navigation_rule(main_on_navigation))
        .on_new_window(new_window_rule(app, main_on_new_window))
        .on_download(download_rule);
    // Each call makes a new, empty record, so a window built from these settings begins with no
    // local page to return to.
    install_main_webview_hooks(builder, app, std::make_shared<LastLocalPage>());
    return builder.settings();
}

} // namespace

const WindowKind main_window{
    .label = main_window_label,
    .settings = main_window_settings,
    .on_close = OnClose::hide,
    .keeps_geometry = true,
};

// Compares whole arguments with case, so "--minimized=" and "--Minimized" do not count; an empty
// list gives false.
bool starts_minimized(std::span<const std::string> arguments) {
    return std::ranges::any_of(
        arguments, [](const std::string& argument) { return argument == "--minimized"; });
}

void show_main_window(const platform::webview::App& app) {
    auto window = app.window(main_window_label);
    if (!window) {
        return;
    }
    // Each step is worth trying even when the one before it failed.
    (void)window->unminimize();
    (void)window->show();
    (void)window->set_focus();
}

} // namespace tindleway
