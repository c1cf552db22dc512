#include "companion/src/windows/main_window.h"

#include "companion/src/rules/navigation_rules.h"
#include "companion/src/windows/window_rules.h"
#include "platform/webview/window/window_builder.h"

#include <algorithm>

namespace tindleway {

using platform::webview::Rgba;

bool starts_minimized(std::span<const std::string> arguments) {
    return std::ranges::any_of(
        arguments, [](const std::string& argument) { return argument == "--minimized"; });
}

std::expected<platform::webview::Window, std::string>
build_main_window(platform::webview::App& app) {
    constexpr Rgba black{0, 0, 0, 255};
    return platform::webview::WindowBuilder(std::string(main_window_label),
                                            platform::webview::LocalPage{"index.html"})
        .title("Tindleway")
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
        .on_download(download_rule)
        .build(app);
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

void on_main_window_event(const platform::webview::Window& window,
                          platform::webview::WindowEvent& event) {
    if (event.kind() == platform::webview::WindowEvent::Kind::close_requested &&
        window.label() == main_window_label) {
        event.prevent_close();
        (void)window.hide();
    }
}

} // namespace tindleway
