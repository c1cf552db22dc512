#pragma once

#include <cstdint>
#include <span>

namespace tindleway::setup {

/// The setup program's web-view part, a shared object linked into the program's read-only data
/// and loaded from memory once the web-view runtime has been found.
std::span<const std::uint8_t> carried_webview_module();

} // namespace tindleway::setup
