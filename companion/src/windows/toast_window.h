#pragma once

#include "companion/src/windows/window_kind.h"
#include "platform/webview/app/app.h"
#include "platform/webview/window/window.h"

#include <expected>
#include <string>
#include <string_view>

namespace tindleway {

/// The pop-up window's label.
inline constexpr std::string_view toast_window_label = "toasts";

/// Window "toasts" on the pop-up page: hidden until it has cards, transparent, borderless, on
/// top, out of the taskbar, never focused, kept to the local pages. A close request hides it;
/// its size and place come only from `toast_size`, never from a saved geometry.
extern const WindowKind toast_window;

/// Window "toasts": the one there is, or a new one, hidden. Callable from any thread.
std::expected<platform::webview::Window, std::string>
build_toast_window(const platform::webview::App& app);

} // namespace tindleway
