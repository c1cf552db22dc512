#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tindleway::setup {

/// The entry point that the web-view module exports: the setup program with its window.
inline constexpr const char* webview_module_entry = "setup_webview_main";
using WebviewModuleEntry = void (*)();

/// Loads a shared object carried in this program's file from memory (through an anonymous
/// file), without writing it anywhere, and answers its entry point.
std::expected<WebviewModuleEntry, std::string>
load_webview_module(std::span<const std::uint8_t> module);

} // namespace tindleway::setup
