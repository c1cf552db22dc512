#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::system {

/// The absolute path of the running program's file.
std::expected<std::filesystem::path, std::string> current_program_path();

/// The file name a program with this base name has on this platform (no suffix here).
std::string program_file_name(std::string_view base_name);

} // namespace platform::system
