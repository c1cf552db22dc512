#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tindleway::setup {

/// `run_installer`, handed to the web-view module: the installer package stays in the program
/// file, so the module carries no second copy of it.
using InstallerRun = std::expected<void, std::string> (*)(bool silent);

/// The entry point that the web-view module exports: the setup program with its window. It
/// never returns; the process ends from inside its event loop.
inline constexpr const char* webview_module_entry = "setup_webview_main";
using WebviewModuleEntry = void (*)(InstallerRun run_installer);

/// Loads a shared object carried in this program's file from memory (through an anonymous
/// file), without writing it anywhere, and answers its entry point.
std::expected<WebviewModuleEntry, std::string>
load_webview_module(std::span<const std::uint8_t> module);

} // namespace tindleway::setup
