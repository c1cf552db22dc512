/*
 * Replaces a file by writing a temporary one beside it and renaming that over it. The constructor
 * does the allocating work and stores both paths in fixed arrays, so that write needs only system
 * calls.
 */
#include "platform/system/prepared_file.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::system {
namespace {

bool copy_path(std::string_view from, std::array<char, PATH_MAX>& to) {
    // The size must stay below the array's to leave room for the terminator. An embedded null
    // would silently cut the path short.
    if (from.empty() || from.size() >= to.size() || from.find('\0') != std::string_view::npos) {
        return false;
    }
    std::memcpy(to.data(), from.data(), from.size());
    to[from.size()] = '\0';
    return true;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // An interrupted write is repeated; a short one goes on with the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

PreparedFile::PreparedFile(const std::filesystem::path& file) {
    const auto temporary = file.parent_path() / ("." + file.filename().string() + ".new");
    usable_ = file.has_filename() && copy_path(file.native(), path_) &&
              copy_path(temporary.native(), temporary_);
}

bool PreparedFile::write(std::span<const std::string_view> pieces) const {
    if (!usable_) {
        return false;
    }
    const int fd = ::open(temporary_.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool written = true;
    for (const auto piece : pieces) {
        written = written && write_all(fd, piece);
    }
    // The calls stand left of && so that both run even after a failed write; otherwise the
    // descriptor would stay open.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary_.data(), path_.data()) != 0) {
        ::unlink(temporary_.data());
        return false;
    }
    return true;
}

} // namespace platform::system
