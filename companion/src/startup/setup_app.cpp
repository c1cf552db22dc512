#include "companion/src/startup/setup_app.h"

#include "companion/src/startup/deep_links.h"
#include "companion/src/windows/main_webview_hooks.h"
#include "companion/src/windows/main_window.h"
#include "companion/src/windows/tray.h"
#include "companion/src/windows/webview_settings.h"

namespace tindleway {

std::expected<void, std::string> setup_app(platform::webview::App& app) {
    auto main = build_main_window(app);
    if (!main) {
        return std::unexpected(main.error());
    }
    hide_window_border(*main);
    install_main_webview_hooks(main->webview(), app, std::make_shared<LastLocalPage>());
    if (auto tray = build_tray(app); !tray) {
        return tray;
    }
    receive_deep_links(app);
    return {};
}

} // namespace tindleway
