#pragma once

#include <string_view>

namespace platform::webview {

/// The page API that every top-level page finds as `window.__BRIDGE__`.
std::string_view page_api_script();
/// The relay of the bridge's own script world, between the page API and the program.
std::string_view bridge_relay_script();

} // namespace platform::webview
