#pragma once

#include <string_view>

namespace platform::webview {

/// The scheme under which the compiled-in pages are served: "app://localhost/<path>".
inline constexpr std::string_view local_scheme = "app";
/// The host of local page addresses on the local scheme.
inline constexpr std::string_view local_scheme_host = "localhost";
/// The host under which http and https addresses count as local pages. A reserved ".invalid"
/// name, so no server can ever answer for it and gain the local pages' rights.
inline constexpr std::string_view local_web_host = "app.invalid";

} // namespace platform::webview
