/*
 * Undoes an installation step by step, from the registry entries to the files and the folder,
 * returning the first error.
 */
#include "tools/installer/uninstall_steps.h"

#include "tools/installer/desktop_entry.h"
#include "tools/installer/install_names.h"
#include "tools/installer/installed_program.h"
#include "tools/installer/registry_entries.h"

#include <system_error>

namespace installer {
namespace {

std::expected<void, std::string> remove_file(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file sets no error, so a repeated uninstall passes over it.
    std::filesystem::remove(file, error);
    if (error) {
        return std::unexpected("cannot remove " + file.string() + ": " + error.message());
    }
    return {};
}

} // namespace

std::expected<void, std::string> uninstall_from(const std::filesystem::path& folder) {
    if (auto removed = remove_registry_entries(); !removed) {
        return removed;
    }
    if (auto removed = remove_desktop_entry(); !removed) {
        return removed;
    }
    if (const auto icon = icon_file()) {
        if (auto removed = remove_file(*icon); !removed) {
            return removed;
        }
    }
    // The uninstaller goes last: if the program can't be removed, the uninstaller is still there
    // to run again.
    for (const auto& file : {program_in(folder), folder / uninstaller_file_name}) {
        if (auto removed = remove_file(file); !removed) {
            return removed;
        }
    }
    // Only an empty folder goes: whatever else the user keeps there stays.
    std::error_code error;
    // On an error `is_empty` answers false, so the folder stays; neither that nor a failed removal
    // of the folder fails the uninstall.
    if (std::filesystem::is_empty(folder, error)) {
        std::filesystem::remove(folder, error);
    }
    return {};
}

} // namespace installer
