#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/window/window_builder.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tindleway {

/// What a close request does to a window.
enum class OnClose {
    /// The window goes away with its page; the next open builds it anew.
    destroy,
    /// The window is hidden with its page as it was.
    hide,
};

/// One kind of window of the program, described once: its label, everything it is built with
/// (page, look, web-view settings, rules, hooks), what a close request does to it, and whether
/// its size and place are kept between runs. At most one window of a kind exists at a time.
struct WindowKind {
    std::string_view label;
    /// The window's settings in this application; `build_settings` gives them the kind's label.
    platform::webview::WindowSettings (*settings)(const platform::webview::App& app);
    OnClose on_close = OnClose::destroy;
    bool keeps_geometry = true;
};

/// Everything a window of `kind` is built with, its label included.
platform::webview::WindowSettings build_settings(const platform::webview::App& app,
                                                 const WindowKind& kind);

/// The window of `kind`: the one there is, or a new one built from its description, on `page`
/// instead of the kind's own page when one is given. Callable from any thread; two callers that
/// both find none never both build it.
std::expected<platform::webview::FoundWindow, std::string>
open_window(const platform::webview::App& app, const WindowKind& kind,
            std::optional<platform::webview::WindowPage> page = std::nullopt);

} // namespace tindleway
