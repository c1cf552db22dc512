/*
 * Replaces a file by building the new contents under a temporary name and renaming that over the
 * target. The steps depend on their order: write, flush, close, rename, then flush the folder. A
 * failure before the rename completes leaves the target as it was and removes the temporary file.
 * The new file has the temporary's mode, not that of the file it replaces.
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

// write may take fewer bytes than offered, so the loop drops what was taken and offers the rest.
// Empty contents succeed without a call.
std::expected<void, std::string> write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in; treating it as an error also
            // keeps the loop from spinning.
            return std::unexpected(os_error_text(written < 0 ? errno : EIO));
        }
        contents.remove_prefix(written);
    }
    return {};
}

} // namespace

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& file,
                                                       std::string_view contents) {
    // A bare name such as "state.json" has no parent and uses ".". The temporary must share the
    // target's folder because rename cannot cross file systems.
    const auto folder = file.has_parent_path() ? file.parent_path() : ".";
    // "state.json" gives ".state.json.XXXXXX"; mkostemp overwrites the X's in place, so this
    // string then holds the real name.
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return std::unexpected("cannot create a temporary file beside " + file.string() + ": " +
                               os_error_text(errno));
    }
    // The reason arrives as finished text because unlink may change errno.
    auto failed = [&](const std::string& step, const std::string& reason) {
        ::unlink(temporary.c_str());
        return std::unexpected("cannot " + step + " " + file.string() + ": " + reason);
    };
    if (auto written = write_all(fd.get(), contents); !written) {
        return failed("write", written.error());
    }
    // Flushed before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (::fsync(fd.get()) != 0) {
        return failed("flush", os_error_text(errno));
    }
    // Checked because some file systems report a failed write only on close.
    if (::close(fd.release()) != 0) {
        return failed("write", os_error_text(errno));
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        return failed("replace", os_error_text(errno));
    }
    // Makes the rename itself last; the new contents are in place whether or not this works.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        ::fsync(directory.get());
    }
    return {};
}

} // namespace platform::system
