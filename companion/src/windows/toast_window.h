#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/window/window.h"

#include <expected>
#include <string>
#include <string_view>

namespace tindleway {

/// The pop-up window's label.
inline constexpr std::string_view toast_window_label = "toasts";

/// Builds window "toasts", hidden, on the pop-up page: transparent, borderless, on top, out of
/// the taskbar, never focused, kept to the local pages.
std::expected<platform::webview::Window, std::string>
build_toast_window(const platform::webview::App& app);

} // namespace tindleway
