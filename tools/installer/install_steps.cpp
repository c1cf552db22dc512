#include "tools/installer/install_steps.h"

#include "platform/system/process.h"
#include "tools/installer/desktop_entry.h"
#include "tools/installer/install_names.h"
#include "tools/installer/install_options.h"
#include "tools/installer/installed_file.h"
#include "tools/installer/installed_program.h"
#include "tools/installer/payloads.h"
#include "tools/installer/registry_entries.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

namespace installer {

namespace {

std::expected<void, std::string> install_other_pieces(const InstalledPaths& paths,
                                                      const Progress& progress) {
    if (auto written = install_packed_file(uninstaller_payload(), paths.uninstaller, 0755);
        !written) {
        return written;
    }
    std::error_code error;
    std::filesystem::create_directories(paths.icon.parent_path(), error);
    if (error) {
        return std::unexpected("cannot create the folder " + paths.icon.parent_path().string() +
                               ": " + error.message());
    }
    if (auto written = install_plain_file(icon_payload(), paths.icon, 0644); !written) {
        return written;
    }
    progress("Registering Tindleway");
    return write_registry_entries(paths);
}

} // namespace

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
    // Unpacking the program takes longest: the other pieces are written meanwhile. The menu
    // entry comes last, as the desktop accepts an entry only for a program that exists.
    std::optional<std::expected<PreparedFile, std::string>> program;
    std::thread unpacking(
        [&] { program.emplace(prepare_packed_file(program_payload(), paths.program, 0755)); });
    auto others = install_other_pieces(paths, progress);
    unpacking.join();
    if (!others) {
        return others;
    }
    if (!*program) {
        return std::unexpected(program->error());
    }
    if (auto placed = (*program)->commit(); !placed) {
        return placed;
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

int install_and_start(const std::filesystem::path& folder, bool start_when_done,
                      const Progress& progress) {
    if (auto installed = install_into(folder, progress); !installed) {
        std::fprintf(stderr, "%s\n", installed.error().c_str());
        return exit_code::failed;
    }
    if (start_when_done) {
        if (auto started = start_program_in(folder); !started) {
            std::fprintf(stderr, "%s\n", started.error().c_str());
        }
    }
    return exit_code::success;
}

} // namespace installer
