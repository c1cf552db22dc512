#include "companion/src/startup/setup_app.h"

#include "companion/src/commands/crash_report.h"
#include "companion/src/commands/update_commands.h"
#include "companion/src/startup/deep_links.h"
#include "companion/src/windows/main_webview_hooks.h"
#include "companion/src/windows/main_window.h"
#include "companion/src/windows/toast_window.h"
#include "companion/src/windows/tray.h"
#include "companion/src/windows/webview_settings.h"
#include "platform/system/known_folders.h"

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
    // Without it now, the first notice makes it.
    (void)build_toast_window(app);
    receive_deep_links(app);
    // From here on every fatal failure leaves a report; without a log folder, none does.
    if (auto logs = platform::system::application_log_folder(app.description().config.identifier)) {
        start_crash_report(*logs);
    }
    update_loop(app);
    return {};
}

} // namespace tindleway
