/*
 * Asks the kernel, through its /proc/self/exe link, which file the running program was started
 * from, and gives failures back as texts instead of throwing. Whether that path can stand in a
 * command line is a separate check that looks at the text alone, not at the disk.
 */
#include "platform/system/program_path.h"

#include "platform/system/os_error.h"

#include <system_error>

namespace platform::system {

std::expected<std::filesystem::path, std::string> current_program_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::unexpected("cannot find the running program's file: " +
                               os_error_text(error.value()));
    }
    return path;
}

std::expected<std::filesystem::path, std::string>
program_path_for_command_line(const std::filesystem::path& path) {
    const std::string& text = path.native();
    // The kernel appends this suffix to the link's target, so the text no longer names the file. A
    // file whose real name ends this way is refused as well.
    if (text.ends_with(" (deleted)")) {
        return std::unexpected("the running program's file was deleted or replaced: " + text);
    }
    if (text.find_first_of("\"\n\r") != std::string::npos) {
        return std::unexpected("the running program's path cannot be written in a command line: " +
                               text);
    }
    return path;
}

std::string program_file_name(std::string_view base_name) {
    return std::string(base_name);
}

} // namespace platform::system
