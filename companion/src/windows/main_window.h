#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/window/window.h"
#include "platform/webview/window/window_event.h"

#include <expected>
#include <span>
#include <string>

namespace tindleway {

/// The main window's label.
inline constexpr std::string_view main_window_label = "main";

/// True when the process was asked to start hidden: some argument, the program path included, is
/// "--minimized" exactly.
bool starts_minimized(std::span<const std::string> arguments);

/// Builds window "main" on the start page, hidden when the program starts minimized.
std::expected<platform::webview::Window, std::string>
build_main_window(platform::webview::App& app);

/// Brings the main window forward: un-minimized, shown, focused. Does nothing without it.
void show_main_window(const platform::webview::App& app);

/// The application-wide window-event handler: a close request of "main" hides it instead.
void on_main_window_event(const platform::webview::Window& window,
                          platform::webview::WindowEvent& event);

} // namespace tindleway
