#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::system {

/// The absolute path of the running program's file.
std::expected<std::filesystem::path, std::string> current_program_path();

/// The path when a command line can name the program by it: an error text when the kernel
/// marks the file as deleted (" (deleted)") or the path holds a double quote or a line break.
std::expected<std::filesystem::path, std::string>
program_path_for_command_line(const std::filesystem::path& path);

/// The file name a program with this base name has on this platform (no suffix here).
std::string program_file_name(std::string_view base_name);

} // namespace platform::system
