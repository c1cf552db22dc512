#include "setup/src/installer_command_line.h"

#include "platform/system/program_path.h"

namespace tindleway::setup {

std::string temporary_installer_name(std::string_view version, pid_t process_id) {
    return platform::system::program_file_name("tindleway-install-" + std::string(version) + "-" +
                                               std::to_string(process_id));
}

std::vector<std::string> installer_arguments(bool silent, const std::filesystem::path& folder) {
    std::vector<std::string> arguments;
    if (silent) {
        arguments.emplace_back("/S");
    }
    arguments.push_back("/D=" + folder.string());
    return arguments;
}

} // namespace tindleway::setup
