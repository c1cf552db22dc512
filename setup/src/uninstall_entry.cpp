/*
 * Finds out where the main program is installed by asking the carried reg tool for values of the
 * uninstall entry. Asking for the program's path goes through install_dir, which runs reg once and
 * falls back to a default folder when no usable value comes back.
 */
#include "setup/src/uninstall_entry.h"

#include "platform/system/known_folders.h"
#include "platform/system/process.h"
#include "platform/system/program_path.h"
#include "setup/src/carried_reg_tool.h"
#include "setup/src/reg_output.h"

namespace tindleway::setup {

std::string main_program_file_name() {
    return platform::system::program_file_name("tindleway");
}

std::optional<std::string> query_uninstall_value(std::string_view value_name) {
    const RegTool reg = carried_reg_tool();
    const auto run = platform::system::run_capturing_output(
        reg.program, {"query", std::string(uninstall_key), "/v", std::string(value_name)},
        reg.name);
    if (!run || run->exit_code != 0) {
        return std::nullopt;
    }
    // A successful query can still give none, as for a dword, whose line holds no "REG_SZ".
    return value_from_reg_output(run->out, value_name);
}

std::filesystem::path install_dir() {
    if (auto location = query_uninstall_value("InstallLocation")) {
        return std::filesystem::path(*location);
    }
    const auto base = platform::system::local_data_folder();
    return base.value_or(std::filesystem::path()) / "Programs" / "Tindleway";
}

std::filesystem::path installed_exe_path() {
    return install_dir() / main_program_file_name();
}

} // namespace tindleway::setup
