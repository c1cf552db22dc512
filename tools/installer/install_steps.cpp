#include "tools/installer/install_steps.h"

#include "platform/system/process.h"
#include "tools/installer/desktop_entry.h"
#include "tools/installer/install_names.h"
#include "tools/installer/installed_file.h"
#include "tools/installer/installed_program.h"
#include "tools/installer/payloads.h"
#include "tools/installer/registry_entries.h"

#include <system_error>

namespace installer {

std::expected<void, std::string> install_into(const std::filesystem::path& folder,
                                              const Progress& progress) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(folder, error);
    if (error) {
        return std::unexpected("cannot find the folder " + folder.string() + ": " +
                               error.message());
    }
    std::filesystem::create_directories(absolute, error);
    if (error) {
        return std::unexpected("cannot create the folder " + absolute.string() + ": " +
                               error.message());
    }
    const auto icon = icon_file();
    if (!icon) {
        return std::unexpected(icon.error());
    }
    const InstalledPaths paths{
        .folder = absolute,
        .program = program_in(absolute),
        .uninstaller = absolute / uninstaller_file_name,
        .icon = *icon,
    };

    progress("Copying Tindleway");
    if (auto written = install_packed_file(program_payload(), paths.program, 0755); !written) {
        return written;
    }
    if (auto written = install_packed_file(uninstaller_payload(), paths.uninstaller, 0755);
        !written) {
        return written;
    }
    std::filesystem::create_directories(paths.icon.parent_path(), error);
    if (error) {
        return std::unexpected("cannot create the folder " + paths.icon.parent_path().string() +
                               ": " + error.message());
    }
    if (auto written = install_plain_file(icon_payload(), paths.icon, 0644); !written) {
        return written;
    }
    progress("Registering Tindleway");
    if (auto written = write_registry_entries(paths); !written) {
        return written;
    }
    return install_desktop_entry(paths.program);
}

std::expected<void, std::string> start_program_in(const std::filesystem::path& folder) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(folder, error);
    auto started = platform::system::spawn_process(program_in(absolute), {}, absolute);
    if (!started) {
        return std::unexpected(started.error());
    }
    return {};
}

} // namespace installer
