/*
 * Turns a `WindowKind` description into settings, and those into a window through the builder's
 * `get_or_build`.
 */
#include "companion/src/windows/window_kind.h"

namespace tindleway {

platform::webview::WindowSettings build_settings(const platform::webview::App& app,
                                                 const WindowKind& kind) {
    platform::webview::WindowSettings settings = kind.settings(app);
    // Set last, so the kind's label wins over whatever its settings function put there;
    // `find_window_kind` looks windows up by that label.
    settings.label = std::string(kind.label);
    return settings;
}

std::expected<platform::webview::FoundWindow, std::string>
open_window(const platform::webview::App& app, const WindowKind& kind,
            std::optional<platform::webview::WindowPage> page) {
    platform::webview::WindowSettings settings = build_settings(app, kind);
    if (page) {
        settings.page = *std::move(page);
    }
    return platform::webview::WindowBuilder(std::move(settings)).get_or_build(app);
}

} // namespace tindleway
