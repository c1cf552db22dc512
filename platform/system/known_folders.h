#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::system {

/// The user's home: HOME when it is absolute, else the home in the user list.
std::expected<std::filesystem::path, std::string> home_folder();

/// Local application data: XDG_DATA_HOME, else ~/.local/share.
std::expected<std::filesystem::path, std::string> local_data_folder();

/// An application's log folder: the local application data, the application's identifier, "logs".
std::expected<std::filesystem::path, std::string>
application_log_folder(std::string_view identifier);

/// Roaming application data: XDG_CONFIG_HOME, else ~/.config.
std::expected<std::filesystem::path, std::string> roaming_data_folder();

/// A temporary folder only this user can enter, under TMPDIR (or /tmp), made when missing.
std::expected<std::filesystem::path, std::string> temporary_folder();

/// The per-user runtime folder for sockets and locks: XDG_RUNTIME_DIR when it is set and private
/// to this user, else a private folder under /tmp named with the user id.
std::expected<std::filesystem::path, std::string> runtime_folder();

/// Makes sure that a folder exists, is a real folder (not a link), belongs to this user and is
/// closed to everyone else (mode 0700), creating it or tightening its mode as needed.
std::expected<void, std::string> ensure_private_folder(const std::filesystem::path& folder);

} // namespace platform::system
