#include "setup/src/installer_run.h"

#include "platform/system/file_descriptor.h"
#include "platform/system/known_folders.h"
#include "platform/system/os_error.h"
#include "platform/system/process.h"
#include "setup/src/installer_command_line.h"
#include "setup/src/uninstall_entry.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tindleway::setup {
namespace {

using platform::system::FileDescriptor;
using platform::system::os_error_text;

constexpr std::string_view setup_version = SETUP_VERSION;

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return std::unexpected(os_error_text(errno));
        }
        if (written == 0) {
            return std::unexpected("failed to write whole buffer");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

// The package as an executable file of the user's own; a failed write leaves the partial file.
std::expected<std::filesystem::path, std::string>
write_installer_file(std::span<const std::uint8_t> package) {
    const auto folder = platform::system::temporary_folder();
    if (!folder) {
        return std::unexpected("couldn't write the installer: " + folder.error());
    }
    auto path = *folder / temporary_installer_name(setup_version, getpid());
    // Not through a link, and closed on exec so that no child keeps it open for writing.
    FileDescriptor file(
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (!file.valid()) {
        return std::unexpected("couldn't write the installer: " + os_error_text(errno));
    }
    if (fchmod(file.get(), 0700) != 0) {
        return std::unexpected("couldn't write the installer: " + os_error_text(errno));
    }
    if (auto written = write_all(file.get(), package); !written) {
        return std::unexpected("couldn't write the installer: " + written.error());
    }
    // A file still open for writing cannot be run.
    if (close(file.release()) != 0) {
        return std::unexpected("couldn't write the installer: " + os_error_text(errno));
    }
    return path;
}

} // namespace

std::expected<void, std::string> run_installer_package(std::span<const std::uint8_t> package,
                                                       bool silent) {
    const auto file = write_installer_file(package);
    if (!file) {
        return std::unexpected(file.error());
    }
    const auto arguments = installer_arguments(silent, install_dir());
    auto installer = platform::system::start_program(*file, arguments);
    if (!silent) {
        // The wizard goes on by itself; it reads its own file, which therefore stays.
        if (!installer) {
            return std::unexpected(os_error_text(installer.error()));
        }
        return {};
    }
    std::expected<int, std::string> code =
        installer ? installer->wait_for_code() : std::unexpected(os_error_text(installer.error()));
    // Whatever happened, the file goes; a failure to delete it changes nothing.
    unlink(file->c_str());

    if (!code) {
        return std::unexpected("couldn't start the installer: " + code.error());
    }
    if (*code != 0) {
        return std::unexpected("the installer stopped with code " + std::to_string(*code));
    }
    struct stat status {};
    if (stat(installed_exe_path().c_str(), &status) != 0) {
        return std::unexpected("Tindleway isn't where it should be after installing");
    }
    return {};
}

} // namespace tindleway::setup
