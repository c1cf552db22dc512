#pragma once

#include <optional>
#include <string>

namespace tindleway::setup {

/// The web-view runtime's library, asked at run time so that the setup program starts without it.
inline constexpr const char* webview_runtime_library = "libwebkit2gtk-4.1.so.0";

/// The installed web-view runtime's version ("2.50.6"), asked of its library through the dynamic
/// loader; absent when the library cannot be loaded or tells no version.
std::optional<std::string> webview_runtime_version(const char* library = webview_runtime_library);

} // namespace tindleway::setup
