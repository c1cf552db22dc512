#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace installer {

/// Removes what the installer put in place for the current user: the registry entries, the
/// menu entry and the scheme's handler, the icon, and the program and the uninstaller in
/// `folder` (with the folder itself when nothing else is left in it).
std::expected<void, std::string> uninstall_from(const std::filesystem::path& folder);

} // namespace installer
