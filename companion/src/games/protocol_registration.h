#pragma once

#include <optional>
#include <string_view>

namespace tindleway::games {

/// The program path of a URL protocol's handler command, trimmed first: the quoted part of a
/// quoted line (all the rest when the closing quote is missing), else the line through its first
/// ".exe" in any case; absent when an unquoted line has no ".exe".
std::optional<std::string_view> handler_program_path(std::string_view command_line);

/// True when a handler's program path can be checked: longer than three bytes, absolute (a drive
/// letter, two backslashes, or absolute for this platform) and free of environment references.
bool is_checkable_program_path(std::string_view path);

/// True when the scheme is registered as a URL protocol under the classes root and its handler
/// command, where it can be checked, names an existing program file.
bool is_protocol_registered(std::string_view scheme);

} // namespace tindleway::games
