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

/// Why an atomic write failed: the errno of the step that failed, and the text that says so.
struct WriteFailure {
    int error_number = 0;
    std::string text;
};

/// `write_file_atomically`, for callers that map the cause to codes of their own.
std::expected<void, WriteFailure>
write_file_atomically_with_cause(const std::filesystem::path& file, std::string_view contents);

} // namespace platform::system
