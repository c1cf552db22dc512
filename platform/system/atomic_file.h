#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::system {

/// Replaces a file's contents so that it holds either the old or the whole new text, even after
/// a crash: written to a temporary file beside it, flushed to disk, then renamed over it. The
/// new file is readable by this user only.
std::expected<void, std::string> write_file_atomically(const std::filesystem::path& file,
                                                       std::string_view contents);

} // namespace platform::system
