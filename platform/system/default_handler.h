#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace platform::system {

/// Hands a URL (anything with a scheme) or a file path to the user's default program for it,
/// as the desktop's default-application settings say. The error is GLib's text.
std::expected<void, std::string> open_with_default_handler(std::string_view url_or_path);

} // namespace platform::system
