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

/// Installs into `folder`, then starts the program when asked; a start that fails is reported
/// on the error stream but leaves the install a success. Answers the installer's exit code.
int install_and_start(const std::filesystem::path& folder, bool start_when_done,
                      const Progress& progress);

} // namespace installer
