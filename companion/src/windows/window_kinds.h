#pragma once

#include "companion/src/windows/window_kind.h"
#include "platform/webview/window/window.h"
#include "platform/webview/window/window_event.h"

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace tindleway {

/// Every kind of window the program makes.
std::span<const WindowKind* const> window_kinds();

/// The kind of the window with this label; null for a label of no kind.
const WindowKind* find_window_kind(std::string_view label);

/// The labels of the kinds whose size and place are not kept between runs.
std::set<std::string, std::less<>> labels_without_kept_geometry();

/// The application-wide window-event handler: a close request does what the window's kind says
/// (only "main" hides instead).
void on_main_window_event(const platform::webview::Window& window,
                          platform::webview::WindowEvent& event);

} // namespace tindleway
