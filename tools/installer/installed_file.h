#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <sys/stat.h>

namespace installer {

/// Unpacks an xz stream into `target`: written to a new file beside it, flushed to disk and
/// renamed over it, so that a running copy of the old file is never torn and a failure leaves
/// the old file as it was. The error is a text for the user.
std::expected<void, std::string> install_packed_file(std::span<const std::uint8_t> packed,
                                                     const std::filesystem::path& target,
                                                     mode_t mode);

/// Writes bytes into `target` in the same way.
std::expected<void, std::string> install_plain_file(std::span<const std::uint8_t> bytes,
                                                    const std::filesystem::path& target,
                                                    mode_t mode);

} // namespace installer
