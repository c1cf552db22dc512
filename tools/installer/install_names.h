#pragma once

#include <string_view>

namespace installer {

/// The names that the installer and the uninstaller agree on.
inline constexpr std::string_view product_name = "Tindleway";
inline constexpr std::string_view product_version = INSTALLER_VERSION;
/// The main program's base name; its file name is the platform's form of it.
inline constexpr std::string_view program_base_name = "tindleway";
/// The uninstaller's file name in the install folder.
inline constexpr std::string_view uninstaller_file_name = "uninstall";
/// The identifier whose single-instance lock the running main program holds.
inline constexpr std::string_view program_identifier = "com.tindleway.app";
/// Below HKEY_CURRENT_USER.
inline constexpr std::string_view uninstall_key_path =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";
inline constexpr std::string_view url_scheme = "tindleway";
/// Below HKEY_CURRENT_USER: the scheme's key in the user's classes.
inline constexpr std::string_view url_scheme_key_path = "Software\\Classes\\tindleway";
inline constexpr std::string_view scheme_media_type = "x-scheme-handler/tindleway";
inline constexpr std::string_view desktop_file_name = "tindleway.desktop";
inline constexpr std::string_view icon_name = "tindleway";

} // namespace installer
