/*
 * Turns package bytes into a running program and ends the current process in its favour.
 * run_package_and_exit has write_private_program create and fill a randomly named file, spawns it
 * with the given arguments and exits. The file has to be complete, executable and closed before
 * the spawn. A failure at a step removes the file if it was already created and comes back as
 * text, so the caller is still running and can report it.
 */
#include "platform/plugins/package_install.h"

#include "platform/crypto/random.h"
#include "platform/system/file_descriptor.h"
#include "platform/system/known_folders.h"
#include "platform/system/os_error.h"
#include "platform/system/process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::plugins {
namespace {

// Each byte gives two hex digits, high half first: 0xAF becomes "af". Eight bytes make 16 digits,
// so a name is "update-", 16 digits and ".run".
std::string random_name() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = "update-";
    for (auto byte : crypto::random_bytes(8)) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name + ".run";
}

// write may take only part of the bytes, so the span shrinks by what was accepted until nothing is
// left. An interrupted call is repeated with the same span, and an empty span succeeds without a
// write.
std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes,
                                           const std::filesystem::path& file) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return std::unexpected("cannot write " + file.string() + ": " +
                                   system::os_error_text(errno));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace

std::vector<std::string> passive_install_arguments(const std::filesystem::path& program_folder) {
    return {"/P", "/R", "/D=" + program_folder.string()};
}

std::expected<std::filesystem::path, std::string>
write_private_program(std::span<const std::uint8_t> bytes) {
    const auto folder = system::temporary_folder();
    if (!folder)
        return std::unexpected(folder.error());
    std::filesystem::path file;
    system::FileDescriptor fd;
    // Only a name that already exists is worth another random name. Other errors, such as a full
    // disk, end the loop at once, and eight collisions end it too.
    for (int attempt = 0; attempt < 8 && !fd.valid(); ++attempt) {
        file = *folder / random_name();
        fd.reset(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid())
        return std::unexpected("cannot create " + file.string() + ": " +
                               system::os_error_text(errno));
    // The umask may have narrowed the mode; the file must be exactly owner-only and runnable.
    std::expected<void, std::string> written;
    if (::fchmod(fd.get(), 0700) != 0)
        written = std::unexpected("cannot make " + file.string() +
                                  " runnable: " + system::os_error_text(errno));
    else
        written = write_all(fd.get(), bytes, file);
    // Closed before anyone runs it: an open writer makes starting it fail as "text file busy".
    if (written && ::close(fd.release()) != 0)
        written =
            std::unexpected("cannot write " + file.string() + ": " + system::os_error_text(errno));
    if (!written) {
        // After a failed write this closes the descriptor. After a failed close it has nothing to
        // do, since release had already given the descriptor up and it must not be closed twice.
        fd.reset();
        ::unlink(file.c_str());
        return std::unexpected(written.error());
    }
    return file;
}

std::string run_package_and_exit(std::span<const std::uint8_t> package,
                                 const std::vector<std::string>& arguments) {
    const auto file = write_private_program(package);
    if (!file)
        return file.error();
    auto started = system::spawn_process(*file, arguments);
    if (!started) {
        ::unlink(file->c_str());
        return started.error();
    }
    // Skips destructors, exit handlers and the flushing of standard streams, so anything that must
    // be saved has to be saved before this call. The package file stays, as the new process is
    // running from it.
    std::_Exit(0);
}

} // namespace platform::plugins
