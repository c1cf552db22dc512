/*
 * Builds the main window and hands a failure's error on to the caller as its own.
 */
#include "companion/src/setup_app.h"

#include "companion/src/main_window.h"

namespace tindleway {

std::expected<void, std::string> setup_app(platform::webview::App& app) {
    if (auto main = build_main_window(app); !main) {
        return std::unexpected(main.error());
    }
    return {};
}

} // namespace tindleway
