#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform::plugins {

/// The passive install mode's command line: "/P" (progress only, no questions), "/R" (start
/// the program when done) and, last, "/D=" with the program's folder, unquoted.
std::vector<std::string> passive_install_arguments(const std::filesystem::path& program_folder);

/// Writes a program to a new file in the user's private temporary folder: created exclusively,
/// never through a link, mode 0700, and closed before it is returned.
std::expected<std::filesystem::path, std::string>
write_private_program(std::span<const std::uint8_t> bytes);

/// Writes the package as a private program, starts it with these arguments and ends this
/// process at once with exit code 0, with no orderly shutdown. Returns only when that fails,
/// with the reason.
std::string run_package_and_exit(std::span<const std::uint8_t> package,
                                 const std::vector<std::string>& arguments);

} // namespace platform::plugins
