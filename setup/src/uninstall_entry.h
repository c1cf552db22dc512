#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tindleway::setup {

/// The uninstall entry that the installer writes, as `reg` names it.
inline constexpr std::string_view uninstall_key =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";

/// The main program's file name on this platform ("tindleway.exe" on Windows).
std::string main_program_file_name();

/// A REG_SZ value of the uninstall entry, read afresh by running the carried `reg` with
/// "query", the key, "/v" and the name; none when reg fails, the value is missing or of another
/// type, or it holds nothing but white space and quotes.
std::optional<std::string> query_uninstall_value(std::string_view value_name);

/// Where the main program is (or is to be) installed: the entry's `InstallLocation` unchanged,
/// else "Programs/Tindleway" under the local application-data folder (relative when there is
/// none). Reads the registry on every call.
std::filesystem::path install_dir();

/// The main program's file in `install_dir()`.
std::filesystem::path installed_exe_path();

} // namespace tindleway::setup
