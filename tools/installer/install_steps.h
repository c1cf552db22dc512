#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace installer {

/// Told what the installer does now, as a short text for a progress window.
using Progress = std::function<void(std::string_view step)>;

/// Installs for the current user into `folder`: the program file, the uninstaller, the icon,
/// the uninstall entry, the URL scheme and the menu entry as the scheme's default handler.
std::expected<void, std::string> install_into(const std::filesystem::path& folder,
                                              const Progress& progress);

/// Starts the installed program in its folder, without waiting for it.
std::expected<void, std::string> start_program_in(const std::filesystem::path& folder);

} // namespace installer
