#pragma once

#include <string_view>

namespace platform::webview {

/// The scheme under which the compiled-in pages are served: "app://localhost/<path>".
inline constexpr std::string_view local_scheme = "app";
/// The host of local page addresses on the local scheme.
inline constexpr std::string_view local_scheme_host = "localhost";
/// The local-app host of http and https addresses. Nothing of ours serves it, so no web view
/// ever asks the network for it (a reserved ".invalid" name a resolver could still answer), and
/// an address on it is never a local page.
inline constexpr std::string_view local_web_host = "app.invalid";

} // namespace platform::webview
