/*
 * Writes the new contents to a temporary file, flushes and closes it, and only then renames it
 * over the target. A failure in any of these steps after creation removes the temporary file and
 * leaves the target as it was. One function does the work and answers errno with a text; the other
 * keeps only the text.
 */
#include "platform/system/atomic_file.h"

#include "platform/system/file_descriptor.h"
#include "platform/system/os_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform::system {
namespace {

// Answers the errno of the failure.
std::expected<void, int> write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A result of zero sets no errno and would make the loop spin, so it is reported as EIO.
        if (written <= 0) {
            return std::unexpected(written < 0 ? errno : EIO);
        }
        contents.remove_prefix(written);
    }
    return {};
}

} // namespace

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& file,
                                                       std::string_view contents) {
    auto written = write_file_atomically_with_cause(file, contents);
    if (!written) {
        return std::unexpected(std::move(written.error().text));
    }
    return {};
}

std::expected<void, WriteFailure>
write_file_atomically_with_cause(const std::filesystem::path& file, std::string_view contents) {
    const auto folder = file.has_parent_path() ? file.parent_path() : ".";
    // The same folder keeps the rename within one file system: "a.txt" gives "./.a.txt.XXXXXX",
    // whose X characters mkostemp fills in.
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
        // Saved first, since building the message may change errno.
        const int cause = errno;
        return std::unexpected(WriteFailure{cause, "cannot create a temporary file beside " +
                                                       file.string() + ": " +
                                                       os_error_text(cause)});
    }
    auto failed = [&](const std::string& step, int cause) {
        ::unlink(temporary.c_str());
        return std::unexpected(WriteFailure{cause, "cannot " + step + " " + file.string() + ": " +
                                                       os_error_text(cause)});
    };
    if (auto written = write_all(fd.get(), contents); !written) {
        return failed("write", written.error());
    }
    // Without this flush before the rename, a crash could leave the new name on incomplete
    // contents.
    if (::fsync(fd.get()) != 0) {
        return failed("flush", errno);
    }
    // Closed by hand because close can still report a write error; release keeps the destructor
    // from closing the descriptor again.
    if (::close(fd.release()) != 0) {
        return failed("write", errno);
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        return failed("replace", errno);
    }
    // Makes the rename itself last; the new contents are in place whether or not this works.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        ::fsync(directory.get());
    }
    return {};
}

} // namespace platform::system
