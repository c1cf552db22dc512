/*
 * Moves the main window in two ways, by an event that leaves the move to the loaded page or by
 * loading a new address, and brings the window forward after either.
 */
#include "companion/src/windows/main_navigation.h"

#include "companion/src/windows/main_window.h"
#include "companion/src/rules/site_address.h"

namespace tindleway {

void open_path_in_main(const platform::webview::App& app, std::string_view text) {
    if (const auto path = site_path(text)) {
        (void)app.emit_to(main_window_label, open_event, platform::webview::Json(*path));
    }
    show_main_window(app);
}

// Does not pass `text` through `site_path`, as `open_path_in_main` does: an absolute address would
// override the site when resolved.
void navigate_main(const platform::webview::App& app, std::string_view text) {
    const auto site = site_address();
    const auto target = platform::url::parse(text, &site);
    if (auto main = app.window(main_window_label); main && target) {
        (void)main->webview().navigate(std::string(target->href()));
    }
    show_main_window(app);
}

} // namespace tindleway
