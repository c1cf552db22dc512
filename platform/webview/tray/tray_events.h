#pragma once

// How the tray hosts' clicks become the framework's tray icon events.

#include "platform/webview/tray/tray.h"

#include <gdk/gdk.h>
#include <optional>
#include <string>
#include <string_view>

namespace platform::webview {

/// The click that a StatusNotifierItem host's call stands for: Activate is a left click,
/// SecondaryActivate a middle one, ContextMenu a right one, each reported once, as released.
std::optional<TrayIconEvent> status_notifier_click(std::string_view method, std::string id,
                                                   PhysicalPosition position);

/// The event for a mouse button on an XEmbed status icon: a press, the second press of a
/// double click, or a release of the left, middle or right button.
std::optional<TrayIconEvent> status_icon_button_event(GdkEventType type, guint button,
                                                      std::string id, PhysicalPosition position);

/// Whether pressing this button opens the tray's menu.
bool opens_menu(MouseButton button, bool menu_on_left_click);

} // namespace platform::webview
