#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace installer {

/// The folder proposed when the command line names none: "Programs/Tindleway" under the
/// local application-data folder.
std::expected<std::filesystem::path, std::string> default_install_folder();

/// The main program's file in an install folder.
std::filesystem::path program_in(const std::filesystem::path& folder);

/// The installed icon's file.
std::expected<std::filesystem::path, std::string> icon_file();

/// Whether the main program runs now; false when that cannot be told.
bool program_is_running();

/// Waits until the main program has ended, at most `limit`; true when it is not running.
bool wait_for_program_to_end(std::chrono::milliseconds limit);

} // namespace installer
