#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tindleway::setup {

/// The temporary installer file's name: "tindleway-install-{version}-{process id}" with the
/// platform's program suffix (".exe" on Windows, none here).
std::string temporary_installer_name(std::string_view version, pid_t process_id);

/// The installer's arguments: "/S" in silent mode, then "/D=" and the folder exactly as given,
/// unquoted and last (the installer takes the rest of its command line as the folder).
std::vector<std::string> installer_arguments(bool silent, const std::filesystem::path& folder);

} // namespace tindleway::setup
