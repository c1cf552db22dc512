#pragma once

#include "platform/registry/registry.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// The current user's Run key is the desktop's autostart folder: a string value N is the entry
// "N.desktop", which the session starts at sign-in. An entry that is not a well-formed
// application entry, or that is switched off (Hidden=true), is a value of another type
// (REG_NONE, holding the file's bytes), since the session does not start it.

/// The Run key's path below the current user's hive.
inline constexpr std::string_view run_key_path =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

/// Where a key path lies with respect to the Run key.
enum class RunKeyRelation { elsewhere, run_key, below_run_key };
RunKeyRelation relation_to_run_key(std::span<const std::string_view> components);

/// $XDG_CONFIG_HOME/autostart (or ~/.config/autostart); absent when the user has no home.
std::optional<std::filesystem::path> autostart_folder();

/// Checks that the folder exists (file_not_found), and for writing that this user may change it
/// (access_denied).
Result<void> check_autostart_folder(const std::filesystem::path& folder, Access access);
/// Makes the folder and the ones above it when missing.
Result<void> make_autostart_folder(const std::filesystem::path& folder);

/// The desktop entry that stands for a string value: its data is the Exec line's command.
/// unsupported_type for any type but REG_SZ; invalid_parameter when the name cannot be a file
/// name, or the text holds a NUL inside or names no program.
Result<std::string> autostart_entry_text(std::string_view name, const Value& value);
/// The value that an entry's text stands for; `location` is its file, for %k.
Value autostart_entry_value(std::string_view text, const std::filesystem::path& location);

Result<Value> read_autostart_value(const std::filesystem::path& folder, std::string_view name);
/// Writes the entry whole or not at all; a value of the same name in other letter case is
/// replaced in its file.
Result<void> write_autostart_value(const std::filesystem::path& folder, std::string_view name,
                                   const Value& value);
Result<void> delete_autostart_value(const std::filesystem::path& folder, std::string_view name);
/// The entries' names, in ASCII-folded order.
Result<std::vector<std::string>> autostart_value_names(const std::filesystem::path& folder);

} // namespace platform::registry
