#pragma once

#include "platform/webview/window/geometry.h"

#include <optional>

namespace tindleway {

/// The pop-up window's size and place, in physical pixels.
struct ToastPlacement {
    platform::webview::PhysicalSize size;
    platform::webview::PhysicalPosition position;
    friend bool operator==(const ToastPlacement&, const ToastPlacement&) = default;
};

/// The monitor the pop-ups go on: the one "main" is on when that is known, else the primary.
std::optional<platform::webview::Monitor>
toast_monitor(const std::optional<platform::webview::Monitor>& main_monitor,
              const std::optional<platform::webview::Monitor>& primary_monitor);

/// The pop-up window for cards `height` logical pixels tall (more than 0) on `monitor`: 360
/// logical pixels wide, at most 900 tall, its bottom-right corner 12 logical pixels from the
/// work area's.
ToastPlacement toast_placement(double height, const platform::webview::Monitor& monitor);

} // namespace tindleway
