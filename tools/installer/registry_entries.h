#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace installer {

/// Where the installed pieces stand, for the registry entries that name them.
struct InstalledPaths {
    std::filesystem::path folder;
    std::filesystem::path program;
    std::filesystem::path uninstaller;
    std::filesystem::path icon;
};

/// Writes the uninstall entry and registers the URL scheme for the current user.
std::expected<void, std::string> write_registry_entries(const InstalledPaths& paths);

/// Removes the uninstall entry and the URL scheme's key; what is already gone is not an error.
std::expected<void, std::string> remove_registry_entries();

} // namespace installer
