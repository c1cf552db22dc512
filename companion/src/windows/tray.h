#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/tray/tray.h"

#include <expected>
#include <string>

namespace tindleway {

/// The tray menu: "Open Tindleway", a separator, "Quit Tindleway".
platform::webview::Menu tray_menu();

/// Builds the tray icon with its menu, the user's way back to the main window and out of the
/// program.
std::expected<void, std::string> build_tray(platform::webview::App& app);

/// "open" shows the main window; "quit" ends the program with exit code 0.
void on_tray_menu_event(const platform::webview::App& app,
                        const platform::webview::MenuEvent& event);

/// Whether a pointer event on the tray icon brings the main window forward: a left click, once
/// the button is released.
bool shows_main_window(const platform::webview::TrayIconEvent& event);

/// Shows the main window on a left click.
void on_tray_icon_event(const platform::webview::TrayIcon& tray,
                        const platform::webview::TrayIconEvent& event);

} // namespace tindleway
