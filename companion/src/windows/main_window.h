#pragma once

#include "companion/src/windows/window_kind.h"
#include "platform/webview/app/app.h"

#include <span>
#include <string>
#include <string_view>

namespace tindleway {

/// The main window's label.
inline constexpr std::string_view main_window_label = "main";

/// Window "main": the start page, then the site; a close request hides it, and its geometry is
/// kept between runs.
extern const WindowKind main_window;

/// True when the process was asked to start hidden: some argument, the program path included, is
/// "--minimized" exactly.
bool starts_minimized(std::span<const std::string> arguments);

/// Brings the main window forward: un-minimized, shown, focused. Does nothing without it.
void show_main_window(const platform::webview::App& app);

} // namespace tindleway
