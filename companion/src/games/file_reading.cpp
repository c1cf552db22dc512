/*
 * Reads files whole under a size limit and refuses whatever is no regular file. read_bounded_file
 * checks the path, then checks the opened descriptor again, since the path may name something else
 * by then; read_small_text adds the UTF-8 test.
 */
#include "companion/src/games/file_reading.h"

#include "platform/text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tindleway::games {
namespace {

// Closes the descriptor on every way out. It cannot be copied, as two owners would close the same
// number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool is_valid_path(std::string_view path) {
    // c_str() is read up to the first NUL, so "a\0b" would reach the system as "a".
    return path.find('\0') == std::string_view::npos;
}

bool is_existing_file(const std::string& path) {
    struct stat metadata {};
    return is_valid_path(path) && ::stat(path.c_str(), &metadata) == 0 &&
           !S_ISDIR(metadata.st_mode);
}

std::optional<std::string> read_bounded_file(const std::string& path, std::size_t limit) {
    struct stat metadata {};
    if (!is_valid_path(path) || ::stat(path.c_str(), &metadata) != 0 ||
        !S_ISREG(metadata.st_mode) || static_cast<std::uint64_t>(metadata.st_size) > limit) {
        return std::nullopt;
    }
    // Non-blocking, so that a pipe put in the file's place cannot hold up the caller.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0 || ::fstat(file.get(), &metadata) != 0 || !S_ISREG(metadata.st_mode)) {
        return std::nullopt;
    }
    // One byte beyond the limit tells a file that grew since its size was read.
    std::string content(std::min<std::uint64_t>(metadata.st_size, limit) + 1, '\0');
    std::size_t filled = 0;
    while (true) {
        // With a limit of 3, a 3-byte file gets 4 bytes of room and ends with filled at 3; a
        // fourth byte fills the room and is refused.
        if (filled == content.size()) {
            if (filled > limit) {
                return std::nullopt;
            }
            // As filled is at most limit here, this always adds room. A read without room would
            // return 0 and pass for the end of the file.
            content.resize(std::min(content.size() * 2, limit + 1));
        }
        const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        // A signal came before any data, so the read is repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

std::optional<std::string> read_small_text(const std::string& path) {
    auto content = read_bounded_file(path, small_text_limit);
    if (!content || !platform::text::is_valid_utf8(*content)) {
        return std::nullopt;
    }
    return content;
}

} // namespace tindleway::games
