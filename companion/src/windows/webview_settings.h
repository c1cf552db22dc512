#pragma once

#include "platform/webview/window/webview.h"
#include "platform/webview/window/window.h"
#include "platform/webview/window/window_builder.h"

#include <string>
#include <string_view>

namespace tindleway {

/// The mark that lets the product site recognise the program in the user agent.
inline constexpr std::string_view user_agent_token = "TindlewayApp/";

/// The user agent with the program's token and version appended, or unchanged when it already
/// carries the token anywhere.
std::string with_app_token(const std::string& user_agent);

/// The window border colour the system would draw; there is none to remove on Linux.
void hide_window_border(const platform::webview::Window& window);

/// Marks the user agent, turns the engine's own shortcuts off and installs `on_context_menu`, in
/// a window's settings, so they hold from its first request on.
void configure_webview(platform::webview::WindowBuilder& builder);

/// True when a right click shows the engine's standard menu: over editable content or a selection.
bool on_context_menu(const platform::webview::ContextMenuTarget& target);

} // namespace tindleway
