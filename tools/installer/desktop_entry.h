#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace installer {

/// A program path as one argument of a desktop entry's Exec key: quoted, with the characters
/// that the quoting and the string escapes reserve escaped, and "%" doubled.
std::string exec_argument(const std::filesystem::path& program);

/// The menu entry of the installed program, which also handles links on its URL scheme.
std::string desktop_entry_text(const std::filesystem::path& program);

/// Writes the menu entry into the user's applications folder and makes it the default handler
/// of the URL scheme in the user's handler list (mimeapps.list), as the desktop's settings do.
std::expected<void, std::string> install_desktop_entry(const std::filesystem::path& program);

/// Removes the menu entry and the user's handler settings for the URL scheme; what is already
/// gone is not an error.
std::expected<void, std::string> remove_desktop_entry();

} // namespace installer
