/*
 * Opens the main window first, because hiding the border needs its handle, and starts deep links
 * and updates only once window and tray exist; the first error is returned at once and skips the
 * later steps.
 */
#include "companion/src/startup/setup_app.h"

#include "companion/src/commands/update_commands.h"
#include "companion/src/startup/deep_links.h"
#include "companion/src/windows/main_webview_hooks.h"
#include "companion/src/windows/main_window.h"
#include "companion/src/windows/tray.h"
#include "companion/src/windows/webview_settings.h"

namespace tindleway {

std::expected<void, std::string> setup_app(platform::webview::App& app) {
    auto main = open_window(app, main_window);
    if (!main) {
        return std::unexpected(main.error());
    }
    hide_window_border(main->window);
    if (auto tray = build_tray(app); !tray) {
        return tray;
    }
    receive_deep_links(app);
    update_loop(app);
    return {};
}

} // namespace tindleway
