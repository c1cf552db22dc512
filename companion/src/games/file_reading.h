#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tindleway::games {

/// The largest file that `read_small_text` reads.
inline constexpr std::size_t small_text_limit = 1'000'000;

/// True when a path can name a file at all: the system cannot take one with a NUL in it.
bool is_valid_path(std::string_view path);

/// True when the path, links followed, names something that exists and is not a folder.
bool is_existing_file(const std::string& path);

/// The whole content of a regular file of at most `limit` bytes (links followed); absent when it
/// cannot be read or is, or grows while being read, larger.
std::optional<std::string> read_bounded_file(const std::string& path, std::size_t limit);

/// The whole content of a file of at most 1,000,000 bytes that is valid UTF-8; absent otherwise.
std::optional<std::string> read_small_text(const std::string& path);

} // namespace tindleway::games
